// The readers of the older generations (versions 2000 to 3800). They predate the level stack: all
// they hold goes onto one level at height 0, and the project's extruder mode stays 0. Versions up
// to 3500 keep model descriptors ahead of the data; from 3600 on the model blocks are those of the
// current generation. Versions 3100 to 3700 store one support parameter record, with which their
// supports are rebuilt.
#include <algorithm>

#include "ProjectManagerImpl.h"
#include "base/FileUtil.h"
#include "graph/MeshModel.h"
#include "graph/RenderSlcData.h"
#include "graph/SlcModel.h"
#include "support/SupportData.h"

namespace graph {

namespace {

constexpr int32_t kMeshProject = 0;
constexpr int32_t kSliceProject = 1;
constexpr uint64_t kModelBlockBytes = 108;

// Must match what readModelDescriptors reads: 80 bytes of name and matrix and 8 of vertex and
// index count make 88. The extruder flag and support count bring it to 96 from version 3000, the
// mesh check state to 100 from 3300.
uint64_t descriptorBytes(int version) { return version < 3000 ? 88 : version < 3300 ? 96 : 100; }

ModelPtr meshModelOf(const ProjectManagerImpl::ModelDescriptor& d, ProjectInput& in) {
    auto mesh = std::make_shared<tvmesh::Mesh>();
    ProjectManagerImpl::readMeshData(*mesh, in, d.name, d.vertexCount, d.indexCount);
    auto model = std::make_shared<MeshModel>(mesh);
    model->setName(d.name);
    model->setBaseMatrix(d.matrix);
    // The flag is a yes or no, not an extruder number. A version 2000 descriptor has none, so it
    // stays 0 and the model gets extruder 2.
    model->setExtruder(d.extruderFlag != 0 ? 1 : 2);
    model->setMeshCheckState(ProjectManagerImpl::storedCheckState(d.meshCheckState));
    return model;
}

}  // namespace

uint64_t ProjectManagerImpl::readProject2000(Project& project, ProjectInput& in) {
    const uint64_t start = in.position();
    project.levels.assign(1, ScaffoldLevel());
    ScaffoldLevel& level = project.levels.front();
    // Only version 3500 stores a kind; reading one from an earlier file would shift everything
    // behind it by 4 bytes.
    const int32_t kind = version_ == 3500 ? in.i32() : kMeshProject;
    // Stored for both kinds, but a slice project is read as a single model whatever the count
    // says.
    const int32_t modelCount = in.i32();
    SupportParams params;
    if (kind == kMeshProject) {
        std::vector<ModelDescriptor> descriptors;
        readModelDescriptors(descriptors, in, modelCount);
        in.report();
        readSupportParams(params, in);
        // Before version 3100 these are plain defaults, so loading such a file sets the editor
        // back to them.
        handToEditor(params);
        // The descriptors stand together ahead of the parameters; geometry and supports then
        // follow model by model, in the same order.
        for (const ModelDescriptor& d : descriptors) {
            const ModelPtr model = meshModelOf(d, in);
            readSupports(in, d.supportCount, model, params);
            level.models.push_back(model);
        }
    } else if (kind == kSliceProject) {
        const std::string name = in.name16();
        const int32_t millimetres = in.i32();
        auto data = std::make_shared<tvmesh::slc_data_t>();
        data->minZ = in.f32();
        data->layerThickness = in.f32();
        const int32_t layerCount = in.i32();
        const int32_t supportCount = in.i32();
        tvmesh::Vec3 t;
        in.floats(&t.x, 3);
        in.report();
        readSupportParams(params, in);
        handToEditor(params);
        // The layer count is checked here and not where it was read, against the bytes left once
        // the position and the parameters are behind.
        readSlcData(*data, in, in.count(layerCount, 4, "layers"), millimetres != 0);
        auto model = std::make_shared<SlcModel>(name);
        model->setRenderData(std::make_shared<RenderSlcData>(data));
        // A slice project stores a position instead of a matrix, so the model is moved but neither
        // turned nor scaled.
        model->setBaseMatrix(tvmesh::Mat4::translation(t));
        readSupports(in, supportCount, model, params);
        level.models.push_back(model);
    } else {
        base::logPrintf(__FILE__, __LINE__, "Invalid model type (%i)!\n", kind);
        throw ProjectFormatError("an invalid project kind");
    }
    return in.position() - start;
}

uint64_t ProjectManagerImpl::readProject3600(Project& project, ProjectInput& in) {
    const uint64_t start = in.position();
    project.levels.assign(1, ScaffoldLevel());
    ScaffoldLevel& level = project.levels.front();
    const uint32_t storedModels = in.u32();
    if (version_ >= 3700) {
        const uint32_t preview1 = in.count(in.i32(), 1, "preview bytes");
        const uint32_t preview2 = in.count(in.i32(), 1, "preview bytes");
        in.skip(static_cast<uint64_t>(preview1) + preview2);
    }
    SupportParams params;
    // Version 3800 stores no parameters: its model blocks get the defaults and the editor is left
    // alone.
    if (version_ < 3800) {
        readSupportParams(params, in);
        handToEditor(params);
    }
    in.report();
    const uint32_t modelCount = in.count(storedModels, kModelBlockBytes, "models");
    level.models.reserve(modelCount);
    for (uint32_t i = 0; i < modelCount; ++i) level.models.push_back(readModelBlock(in, params));
    return in.position() - start;
}

uint64_t ProjectManagerImpl::readSupportParams(SupportParams& params, ProjectInput& in) {
    const uint64_t start = in.position();
    params = SupportParams();
    // The caller still gets the defaults, and no byte is consumed.
    if (version_ < 3100) return 0;
    params.type = version_ >= 3200 ? in.i32() : 0;
    // Held to what the shape meshes can be built with.
    params.segments = support::clampSegments(in.i32());
    // The declarations run from left to right, so their order is the order in the file: post, tip,
    // base.
    const float postRadius = in.f32(), tipRadius = in.f32(), baseRadius = in.f32();
    const float linePostRadius = version_ >= 3200 ? in.f32() : postRadius;
    params.tipDiameter = 2 * tipRadius;
    params.baseDiameter = 2 * baseRadius;
    // The file holds radii, the parameters diameters, and type 1 takes the line post radius. With
    // a post radius of 1 and a line post radius of 0.4, type 1 gives 0.8 and another type 2.
    params.postDiameter = 2 * (params.type == 1 ? linePostRadius : postRadius);
    params.sphereEnds = false;
    params.sphereDiameter = 0;
    return in.position() - start;
}

uint64_t ProjectManagerImpl::readModelDescriptors(std::vector<ModelDescriptor>& out, ProjectInput& in,
                                                  int32_t count) {
    const uint64_t start = in.position();
    out.resize(in.count(count, descriptorBytes(version_), "models"));
    // Fields that a version lacks keep the descriptor's initial 0, so a version 2000 model has no
    // supports to read.
    for (ModelDescriptor& d : out) {
        d.name = in.name16();
        d.vertexCount = in.i32();
        d.indexCount = in.i32();
        d.matrix = in.matrix();
        if (version_ >= 3000) {
            d.extruderFlag = in.i32();
            d.supportCount = in.i32();
        }
        if (version_ >= 3300) d.meshCheckState = in.i32();
    }
    return in.position() - start;
}

}  // namespace graph
