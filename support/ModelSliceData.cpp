/*
 * Keeps the sliced contours of the current models and answers whether a point lies in a model on a
 * given layer, on the bare outline or on one grown by a clearance. `update` must run first: it
 * slices again if meshes, matrices or layer height changed, then derives the nested, boxed regions
 * from `layerSlices`. The queries read those regions, while outlines grown by a freely chosen
 * radius are built on demand and cached per layer. All of it hangs on `layerSlices`, so `reset`
 * drops every derived table together with it.
 */
#include "ModelSliceData.h"

#include <cstdio>
#include <cmath>

#include "SliceMesh.h"

using ClipperLib::IntPoint;
using ClipperLib::Paths;

namespace support {

namespace {

// Exact comparison without tolerance: the smallest change in a matrix counts as a new placement
// and leads to new slicing.
bool sameMatrix(const tvmesh::Mat4& a, const tvmesh::Mat4& b) {
    for (int k = 0; k < 16; ++k)
        if (a.m[k] != b.m[k]) return false;
    return true;
}

// A diameter share in micrometres, rounded as support generation rounds lengths.
int64_t clearanceOf(float mm) { return toMicrons(mm).value_or(0); }

}  // namespace

ModelSliceData& ModelSliceData::instance() {
    // Held through a pointer that is not deleted, so no destructor runs at program exit.
    static ModelSliceData* const data = new ModelSliceData();
    return *data;
}

void ModelSliceData::reset() {
    layerSlices.clear();
    layerBoxes.clear();
    regions.clear();
    clearanceRegions.clear();
    cachedInput.meshes.clear();
    cachedInput.slices.clear();
    // No layer is grown by a negative radius here, so -1 marks the cache as belonging to none.
    grownRadius_ = -1;
    grown_.clear();
    grownBuilt_.clear();
}

bool ModelSliceData::matches(const SupportInput& input, float height) const {
    if (input.meshes.size() != cachedInput.meshes.size() || input.slices.size() != cachedInput.slices.size())
        return false;
    // Heights up to 0.001 apart share their slices: 0.2 and 0.2005 match, 0.2 and 0.21 do not.
    if (std::fabs(layerHeight - height) > 0.001f) return false;
    // By position: model indices address entries by position, so a reordered input must slice again.
    for (size_t k = 0; k < input.meshes.size(); ++k)
        if (input.meshes[k].mesh != cachedInput.meshes[k].mesh ||
            !sameMatrix(input.meshes[k].matrix, cachedInput.meshes[k].matrix))
            return false;
    for (size_t k = 0; k < input.slices.size(); ++k)
        if (input.slices[k].slices != cachedInput.slices[k].slices ||
            !sameMatrix(input.slices[k].matrix, cachedInput.slices[k].matrix))
            return false;
    return true;
}

void ModelSliceData::update(const SupportInput& input, const SupportParams& params, ProgressCallback callback,
                            void* user, int from, int to) {
    // Remembers new slicing, because `reset` leaves the clearances alone: with unchanged
    // clearances the regions would otherwise stay empty.
    bool sliced = false;
    if (!matches(input, params.layerHeight)) {
        reset();
        try {
            std::vector<SliceMesh> meshes;
            meshes.reserve(input.meshes.size());
            for (size_t k = 0; k < input.meshes.size(); ++k) meshes.emplace_back(input.meshes[k], static_cast<int>(k));
            SupportSlicer(ProgressRange(callback, user, from, to))
                .sliceAll(meshes, input.slices, params.layerHeight, layerSlices);
        } catch (...) {
            // Drops partly filled layers before passing the exception on, so that a failed run
            // cannot serve as a cache.
            reset();
            throw;
        }
        // Stored after slicing has succeeded, since `matches` takes this copy as proof that
        // `layerSlices` belongs to the input.
        cachedInput = input;
        layerHeight = params.layerHeight;
        sliced = true;
    }
    // The post keeps 0.65 of its diameter, its radius plus 30 percent: 2 mm gives about 1300 µm.
    // The base keeps just its radius.
    const int64_t post = clearanceOf(params.postDiameter * 0.65f);
    const int64_t base = clearanceOf(params.baseDiameter * 0.5f);
    if (post == postClearance && base == baseClearance && params.baseLayers == baseLayers) {
        if (sliced) buildRegions();
        return;
    }
    postClearance = post;
    baseClearance = base;
    baseLayers = params.baseLayers;
    buildRegions();
}

void ModelSliceData::buildRegions() {
    const size_t layers = layerSlices.size();
    // Rebuilt from nothing, so that boxes of earlier clearances cannot linger.
    regions.assign(layers, {});
    clearanceRegions.assign(layers, {});
    layerBoxes.assign(layers, IntBox());
    for (size_t i = 0; i < layers; ++i) {
        const LayerContours& records = layerSlices[i];
        if (records.empty()) continue;
        regions[i].resize(records.size());
        clearanceRegions[i].resize(records.size());
        // The lowest `baseLayers` layers use the base clearance: with 3, these are layers 0, 1 and
        // 2.
        const int64_t clearance = static_cast<int64_t>(i) < baseLayers ? baseClearance : postClearance;
        for (size_t k = 0; k < records.size(); ++k) {
            SliceRegion& region = regions[i][k];
            region.model = records[k].model;
            region.polygons = nestContours(records[k].contours);
            outerBox(region.polygons, region.box);
            layerBoxes[i].merge(region.box);
            Paths grown;
            offsetPaths(records[k].contours, static_cast<int>(clearance), grown);
            SliceRegion& clear = clearanceRegions[i][k];
            clear.model = records[k].model;
            // Nested anew from the grown contours, because growing can join outlines or close
            // holes.
            clear.polygons = nestContours(grown);
            outerBox(clear.polygons, clear.box);
        }
    }
}

std::vector<BoxedPolygon> ModelSliceData::nestContours(const Paths& contours) {
    std::vector<BoxedPolygon> result;
    if (contours.empty()) return result;
    Polygons polygons;
    unionToPolygons(contours, polygons);
    result.reserve(polygons.size());
    for (const Paths& polygon : polygons) {
        BoxedPolygon boxed;
        boxed.reserve(polygon.size());
        for (const ClipperLib::Path& c : polygon) boxed.push_back({pathBox(c), c});
        result.push_back(std::move(boxed));
    }
    return result;
}

// Merges outer contours only, as holes lie within them. Without polygons `box` keeps its value.
void ModelSliceData::outerBox(const std::vector<BoxedPolygon>& polygons, IntBox& box) {
    if (polygons.empty()) return;
    IntBox merged;
    for (const BoxedPolygon& p : polygons)
        if (!p.empty()) merged.merge(p.front().box);
    box = merged;
}

bool ModelSliceData::polygonsContain(const std::vector<BoxedPolygon>& polygons, const IntPoint& point) {
    for (const BoxedPolygon& polygon : polygons) {
        if (polygon.empty()) continue;
        const BoxedContour& outer = polygon.front();
        if (!outer.box.contains(point) || !containsPoint(outer.contour, point)) continue;
        bool inHole = false;
        for (size_t h = 1; h < polygon.size() && !inHole; ++h)
            inHole = polygon[h].box.contains(point) && containsPoint(polygon[h].contour, point);
        // A point in a hole does not end the search: an island inside that hole is a polygon of
        // its own further on.
        if (!inHole) return true;
    }
    return false;
}

// The first region in record order wins where models overlap; `modelIndex` is left untouched on a
// miss.
bool ModelSliceData::insideRegion(const IntPoint& point, int layer, bool clearance, int& modelIndex) const {
    const std::vector<LayerRegions>& stack = clearance ? clearanceRegions : regions;
    if (layer < 0 || static_cast<size_t>(layer) >= stack.size()) {
        std::printf("[%s] %i line support out of range: layer (%i), total (%i)\n", __FILE__, 102, layer,
                    static_cast<int>(stack.size()));
        return false;
    }
    for (const SliceRegion& region : stack[layer]) {
        if (polygonsContain(region.polygons, point)) {
            modelIndex = region.model;
            return true;
        }
    }
    return false;
}

bool ModelSliceData::insideGrown(const IntPoint& point, int layer, float radius, int& modelIndex) const {
    if (layer < 0 || static_cast<size_t>(layer) >= regions.size()) {
        std::printf("[%s] %i line support outofrange: layer (%i), total (%i)\n", __FILE__, 124, layer,
                    static_cast<int>(regions.size()));
        return false;
    }
    // `grownLayer` indexes tables sized by `layerSlices`, so the layer must be within that range
    // too, not just within `regions`.
    if (static_cast<size_t>(layer) >= layerSlices.size()) return false;
    for (const SliceRegion& region : grownLayer(layer, static_cast<int>(clearanceOf(radius)))) {
        if (polygonsContain(region.polygons, point)) {
            modelIndex = region.model;
            return true;
        }
    }
    return false;
}

// Holds one radius at a time: asking for another discards all grown layers and invalidates
// references returned earlier. Callers alternating between radii rebuild on each change.
const std::vector<SliceRegion>& ModelSliceData::grownLayer(int layer, int radius) const {
    if (radius != grownRadius_ || grown_.size() != layerSlices.size()) {
        grownRadius_ = radius;
        grown_.assign(layerSlices.size(), {});
        grownBuilt_.assign(layerSlices.size(), false);
    }
    // This local name hides the member `regions`; what is filled here is the cache entry.
    std::vector<SliceRegion>& regions = grown_[layer];
    if (!grownBuilt_[layer]) {
        // A separate flag, since a layer without contours stays empty after building and would
        // otherwise look unbuilt.
        grownBuilt_[layer] = true;
        for (const ModelContours& record : layerSlices[layer]) {
            Paths grown;
            offsetPaths(record.contours, radius, grown);
            // The region's box stays at its default; `insideGrown` relies on the boxes of the
            // single contours.
            regions.push_back({record.model, IntBox(), nestContours(grown)});
        }
    }
    return regions;
}

IntBox ModelSliceData::layerBox(int layer, int64_t margin) const {
    if (layer < 0 || static_cast<size_t>(layer) >= layerBoxes.size()) return IntBox();
    IntBox box = layerBoxes[layer];
    // An empty box is returned without the margin, which could make it look valid: minX 10 and
    // maxX 0 with margin 5 would both become 5.
    if (box.minX > box.maxX) return box;
    box.minX -= margin;
    box.minY -= margin;
    box.maxX += margin;
    box.maxY += margin;
    return box;
}

}  // namespace support
