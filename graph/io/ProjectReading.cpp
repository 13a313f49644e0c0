// The reader of the current generation (versions 3900 and 4000): the level stack with slabs,
// columns and models, and the geometry steps that the older generations share. Every count is
// checked against the bytes that remain before anything is allocated, every index against the
// vertex count, and every number must be finite: a file that breaks any of this is refused.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ProjectManagerImpl.h"
#include "graph/MeshModel.h"
#include "graph/Platform.h"
#include "graph/RenderSlcData.h"
#include "graph/ScaffoldPlane.h"
#include "graph/ScaffoldSupport.h"
#include "graph/Scene.h"
#include "graph/SlcModel.h"

namespace graph {

namespace {

constexpr uint64_t kChunk = 500;  // vertices or indices per read, with a progress report after each
// The least a level can take: height, slab flag, column count and model count at 4 bytes each. A
// level count that the rest of the file could not hold at this size is refused.
constexpr uint64_t kLevelHeaderBytes = 16;
constexpr uint64_t kColumnBytes = 96;
// The fixed part of a model block: 80 bytes of name and matrix, 12 of kind, extruder and support
// count, and 16 for the four values that depend on the kind.
constexpr uint64_t kModelRecordBytes = 108;
constexpr float kInchesToMillimetres = 25.4f;

}  // namespace

int ProjectManagerImpl::storedCheckState(int32_t stored) {
    return stored == MeshModel::MESH_HAS_ERRORS || stored == MeshModel::MESH_SOUND ? stored
                                                                                    : MeshModel::MESH_UNCHECKED;
}

// Each prefix ends in a space, so none is the start of another and the order of the rows does not
// matter: "#Strativ39 " and "#Strativ3 " part at the tenth character, a 9 in one and the space in
// the other.
int ProjectManagerImpl::versionOf(const char (&marker)[MARKER_BYTES]) {
    static const struct {
        const char* prefix;
        int version;
    } kVersions[] = {{"#Strativ40 ", 4000}, {"#Strativ39 ", 3900}, {"#Strativ38 ", 3800}, {"#Strativ37 ", 3700},
                     {"#Strativ36 ", 3600}, {"#Strativ35 ", 3500}, {"#Strativ34 ", 3400}, {"#Strativ33 ", 3300},
                     {"#Strativ32 ", 3200}, {"#Strativ31 ", 3100}, {"#Strativ3 ", 3000},  {"#Strativ ", 2000}};
    // A marker may fill its 64 bytes without a NUL, so the length is bounded by the array.
    const std::string text(marker, strnlen(marker, MARKER_BYTES));
    for (const auto& row : kVersions)
        if (text.compare(0, std::strlen(row.prefix), row.prefix) == 0) return row.version;
    return 0;
}

uint64_t ProjectManagerImpl::readProject3900(Project& project, ProjectInput& in) {
    const uint64_t start = in.position();
    const uint32_t storedLevels = in.u32();
    // A file without levels is not an error here: the project stays empty with extruder mode 0,
    // and nothing after the count is read.
    if (storedLevels == 0) {
        std::printf("no scaffold in project\n");
        return in.position() - start;
    }
    const uint32_t preview1 = in.count(in.i32(), 1, "preview bytes");
    const uint32_t preview2 = in.count(in.i32(), 1, "preview bytes");
    // Widened before adding, since the sum of two 32-bit sizes could wrap and skip too little.
    in.skip(static_cast<uint64_t>(preview1) + preview2);
    if (version_ >= 4000) project.extruderMode = in.i32();
    // Checked only now, with the previews passed, so that picture bytes do not count as room for
    // levels: 160 bytes left allow at most 10.
    project.levels.resize(in.count(storedLevels, kLevelHeaderBytes, "levels"));
    in.report();
    for (ScaffoldLevel& level : project.levels) readLevel(level, in);
    return in.position() - start;
}

void ProjectManagerImpl::readLevel(ScaffoldLevel& level, ProjectInput& in) {
    level.height = in.f32();
    const int32_t hasPlane = in.i32();
    const uint32_t columnCount = in.count(in.i32(), kColumnBytes, "columns");
    // Kept unchecked until the slab and the columns are read; fewer bytes remain by then, which
    // makes the check tighter.
    const int32_t storedModels = in.i32();
    if (hasPlane > 0) {
        ScaffoldPlane::Rect r;
        r.top = in.f32();
        r.thickness = in.f32();
        r.extra = in.f32();
        r.kind = in.i32();
        // The slab covers the build plate of the moment.
        const Platform* platform = Scene::instance()->platform();
        // Without a platform the slab gets no extent, but its stored values are kept all the same.
        level.plane = std::make_shared<ScaffoldPlane>(platform ? platform->width() : 0.0f,
                                                      platform ? platform->depth() : 0.0f);
        level.plane->setRect(r);
    }
    level.columns.resize(columnCount);
    for (ScaffoldSupportPtr& column : level.columns) {
        ScaffoldSupport::Geometry g;
        in.floats(g.data(), g.size());
        column = std::make_shared<ScaffoldSupport>();
        column->setGeometry(g);
        column->setBaseMatrix(in.matrix());
    }
    const uint32_t modelCount = in.count(storedModels, kModelRecordBytes, "models");
    level.models.reserve(modelCount);
    // Files of these versions store no support parameters, so the defaults go along.
    for (uint32_t i = 0; i < modelCount; ++i) level.models.push_back(readModelBlock(in, SupportParams()));
}

ModelPtr ProjectManagerImpl::readModelBlock(ProjectInput& in, const SupportParams& params) {
    const std::string name = in.name16();
    const int32_t kind = in.i32();
    const int32_t extruder = in.i32();
    const int32_t supportCount = in.i32();
    const tvmesh::Mat4 matrix = in.matrix();
    ModelPtr model;
    if (kind == 0) {
        const int32_t vertexCount = in.i32(), indexCount = in.i32(), meshCheck = in.i32();
        // Read to keep the position right: both kinds have four values after the matrix, and the
        // geometry starts behind them.
        in.i32();  // unused
        auto mesh = std::make_shared<tvmesh::Mesh>();
        readMeshData(*mesh, in, name, vertexCount, indexCount);
        auto meshModel = std::make_shared<MeshModel>(mesh);
        meshModel->setExtruder(extruder == 1 || extruder == 2 ? extruder : 0);
        meshModel->setMeshCheckState(storedCheckState(meshCheck));
        model = meshModel;
    } else {
        // Any kind but 0 is read as slice contours; their stored extruder is not applied.
        const int32_t millimetres = in.i32();
        auto data = std::make_shared<tvmesh::slc_data_t>();
        data->minZ = in.f32();
        data->layerThickness = in.f32();
        const uint32_t layerCount = in.count(in.i32(), 4, "layers");
        readSlcData(*data, in, layerCount, millimetres != 0);
        auto slcModel = std::make_shared<SlcModel>();
        slcModel->setRenderData(std::make_shared<RenderSlcData>(data));
        model = slcModel;
    }
    model->setName(name);
    // The stored world matrix becomes the base, so the model keeps its world placement.
    model->setBaseMatrix(matrix);
    // The support records close the block, so they are read once the geometry and the placement
    // are on the model, and the next block starts right behind them.
    readSupports(in, supportCount, model, params);
    return model;
}

uint64_t ProjectManagerImpl::readMeshData(tvmesh::Mesh& mesh, ProjectInput& in, const std::string& name,
                                          int32_t vertexCount, int32_t indexCount) {
    const uint64_t start = in.position();
    mesh.name = name;
    mesh.vertices.resize(in.count(vertexCount, 12, "vertices"));
    const uint64_t v = mesh.vertices.size();
    for (uint64_t k = 0; k < v; k += kChunk) {
        // Fills several vertices through the x of the first, which needs a vertex to be exactly
        // three packed floats. 1200 vertices are read as 500, 500 and 200.
        in.floats(&mesh.vertices[k].x, 3 * std::min(kChunk, v - k));
        in.report();
    }
    mesh.indices.resize(in.count(indexCount, 4, "indices"));
    const uint64_t n = mesh.indices.size();
    if (n % 3 != 0) throw ProjectFormatError("an index count that is no multiple of 3");
    for (uint64_t k = 0; k < n; k += kChunk) {
        const uint64_t chunk = std::min(kChunk, n - k);
        in.read(&mesh.indices[k], 4 * chunk);
        // A chunk of 500 indices ends inside a triangle, which does no harm because each index is
        // checked by itself. An index equal to the vertex count is already refused.
        for (uint64_t j = k; j < k + chunk; ++j)
            if (mesh.indices[j] >= v) throw ProjectFormatError("a vertex index beyond the vertices");
        in.report();
    }
    // Must come after the index checks, as face normals are worked out from the vertices the
    // indices point to.
    mesh.computeFaceNormals();
    mesh.updateBBox();
    return in.position() - start;
}

uint64_t ProjectManagerImpl::readSlcData(tvmesh::slc_data_t& data, ProjectInput& in, uint32_t layerCount,
                                         bool millimetres) {
    const uint64_t start = in.position();
    data.layers.resize(layerCount);
    for (tvmesh::SlcLayer& layer : data.layers) {
        // Counts are held to the smallest size of an entry: a contour takes at least the 4 bytes
        // of its own point count, a point the 8 bytes of two floats.
        layer.resize(in.count(in.u32(), 4, "contours"));
        for (tvmesh::Contour& contour : layer) {
            contour.resize(in.count(in.u32(), 8, "contour points"));
            in.floats(reinterpret_cast<float*>(contour.data()), 2 * static_cast<uint64_t>(contour.size()));
            if (!millimetres)
                for (tvmesh::Vec2& p : contour) {
                    p.x *= kInchesToMillimetres;
                    p.y *= kInchesToMillimetres;
                    // A finite stored value can still overflow in the conversion: 2e37 times 25.4
                    // is about 5.1e38, beyond the largest float of about 3.4e38.
                    if (!std::isfinite(p.x) || !std::isfinite(p.y))
                        throw ProjectFormatError("a contour point too far away in millimetres");
                }
        }
        in.report();
    }
    return in.position() - start;
}

}  // namespace graph
