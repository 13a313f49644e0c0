#include "SupportInterface.h"

#include "AreaOps.h"

namespace tvslicer {

using ClipperLib::Paths;

Paths supportInterface(const SliceParams& p, const std::vector<LayerRegions>& layers, size_t i, int roof, int floor) {
    Paths models;
    const auto add = [&](size_t j) {
        for (const Paths* model : {&layers[j].model[0], &layers[j].model[1]})
            models = clipAreas(models, *model, ClipperLib::ctUnion);
    };
    // Layers that start within the roof's reach above the gap over this layer's top.
    const double reach = layers[i].z + p.lineSupport.deltaZ + roof * p.layerHeight - 1e-6;
    for (size_t j = i + 1; roof > 0 && j < layers.size() && layers[j].z - layers[j].thickness < reach; ++j) add(j);
    // Layers that end within the floor's reach under this layer's bottom.
    const double below = layers[i].z - layers[i].thickness - floor * p.layerHeight + 1e-6;
    for (size_t j = i; floor > 0 && j-- > 0 && layers[j].z > below;) add(j);
    return models;
}

}  // namespace tvslicer
