// The project writer: the header with the marker and the preview sizes, the pictures, the scene's
// extruder mode, then every level with its slab, its columns and its models, each model followed
// by its geometry and its supports as records from which their shapes are rebuilt.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "PreviewBitmap.h"
#include "ProjectManagerImpl.h"
#include "base/FileUtil.h"
#include "graph/MeshModel.h"
#include "graph/ScaffoldPlane.h"
#include "graph/ScaffoldSupport.h"
#include "graph/Scene.h"
#include "graph/SlcModel.h"

namespace graph {

namespace {

constexpr char kMarkerStart[] = "#Strativ40 Project File: ";
constexpr uint64_t kChunk = 500;  // vertices or indices per write, with a progress report after each
// The sizes from here to kModelRecordBytes serve the progress estimate and have to follow the
// writers below. A level header is height, plane flag and two counts; a column is 32 geometry
// bytes and a 64-byte matrix; a model record is 16 + 3 * 4 + 64 + 16 = 108.
constexpr uint64_t kLevelHeaderBytes = 16;
constexpr uint64_t kPlaneBytes = 16;
constexpr uint64_t kColumnBytes = 96;
constexpr uint64_t kModelRecordBytes = 108;
constexpr int32_t kMeshKind = 0;
constexpr int32_t kSliceKind = 1;
constexpr int32_t kMillimetres = 1;

const MeshModel* asMesh(const ModelPtr& model) { return dynamic_cast<const MeshModel*>(model.get()); }
const SlcModel* asSlc(const ModelPtr& model) { return dynamic_cast<const SlcModel*>(model.get()); }

// Only mesh and slice-contour models are stored.
ModelPtrs storedModels(const ModelPtrs& models) {
    // A null entry fails both casts and is dropped, so callers may dereference what comes back and
    // take a model that is no mesh for a slice model.
    ModelPtrs out;
    std::copy_if(models.begin(), models.end(), std::back_inserter(out),
                 [](const ModelPtr& m) { return asMesh(m) || asSlc(m); });
    return out;
}

int32_t checkedCount(size_t n) {
    if (n > INT32_MAX) throw std::length_error("too many elements for a project file");
    return static_cast<int32_t>(n);
}

// Mirrors writeSlcData: a 4-byte contour count per layer, a 4-byte point count per contour and 8
// bytes per point. One layer with a single contour of 3 points takes 4 + 4 + 24 = 32 bytes.
uint64_t sliceBytes(const tvmesh::slc_data_t& data) {
    uint64_t n = 0;
    for (const tvmesh::SlcLayer& layer : data.layers) {
        n += 4;
        for (const tvmesh::Contour& c : layer) n += 4 + 8 * c.size();
    }
    return n;
}

// Writes an array in chunks, reporting progress after each.
template <typename T>
void writeChunked(ProjectOutput& out, const std::vector<T>& items) {
    // The last chunk is cut to what is left: 1200 items go out as 500, 500 and 200. An empty array
    // writes and reports nothing.
    for (size_t k = 0; k < items.size(); k += kChunk) {
        out.write(items.data() + k, sizeof(T) * std::min<size_t>(kChunk, items.size() - k));
        out.report();
    }
}

void writeMeshData(ProjectOutput& out, const tvmesh::Mesh& mesh) {
    writeChunked(out, mesh.vertices);
    writeChunked(out, mesh.indices);
}

void writeSlcData(ProjectOutput& out, const tvmesh::slc_data_t& data) {
    for (const tvmesh::SlcLayer& layer : data.layers) {
        out.u32(static_cast<uint32_t>(checkedCount(layer.size())));
        for (const tvmesh::Contour& c : layer) {
            out.u32(static_cast<uint32_t>(checkedCount(c.size())));
            out.write(c.data(), 8 * c.size());
        }
        out.report();
    }
}

// The 108-byte record: name, kind, extruder, support count, world matrix, then four kind fields.
void writeModelRecord(ProjectOutput& out, const Model& model, int32_t kind, int32_t supportCount,
                      const int32_t (&kindFields)[4]) {
    // Shorter names are padded with zeros. A name of 16 bytes or more fills the field without a
    // NUL, which ProjectInput::name16 accepts.
    char name[16] = {};
    std::memcpy(name, model.name().data(), std::min<size_t>(16, model.name().size()));
    out.write(name, 16);
    out.i32(kind);
    out.i32(model.extruder());
    out.i32(supportCount);
    out.matrix(model.worldMatrix(false));
    out.write(kindFields, 16);
}

// Carries a float through an integer record field with its bits unchanged; a numeric conversion
// would turn 0.05 into 0.
template <typename T>
int32_t bitsOf(T value) {
    static_assert(sizeof(T) == 4, "model record fields are four bytes");
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

}  // namespace

// writeProject uses the result only as the total of its ProgressSink, so it need not equal the
// bytes written: the extruder mode's 4 bytes are left out, for one. The sink caps percentages at
// 100, and finish() reports 100 whatever the total was.
uint64_t ProjectManagerImpl::estimateProjectSize(const std::vector<ScaffoldLevel>& levels, uint64_t preview1Size,
                                                 uint64_t preview2Size) {
    uint64_t total = HEADER_BYTES + preview1Size + preview2Size;
    std::vector<tvmesh::MeshInstance> supports;
    for (const ScaffoldLevel& level : levels) {
        total += kLevelHeaderBytes + (level.plane ? kPlaneBytes : 0) + kColumnBytes * level.columns.size();
        for (const ModelPtr& model : storedModels(level.models)) {
            total += kModelRecordBytes;
            if (const MeshModel* mesh = asMesh(model)) {
                const tvmesh::Mesh& m = *mesh->renderMesh().mesh();
                total += 12 * m.vertices.size() + 4 * m.indices.size();
            } else if (const auto& data = asSlc(model)->renderData()) {
                total += sliceBytes(*data->data());
            }
            model->collectSupportInstances(supports);
            for (const tvmesh::MeshInstance& s : supports)
                if (s.mesh) total += 12 * s.mesh->vertices.size() + 4 * s.mesh->indices.size();
        }
    }
    return total;
}

uint64_t ProjectManagerImpl::writeProjectHeader(ProjectOutput& out, int32_t levelCount, int32_t preview1Size,
                                                int32_t preview2Size) {
    // At most MARKER_BYTES - 1 characters are copied over the zeros, so the marker ends in a NUL
    // however long the text is.
    char marker[MARKER_BYTES] = {};
    const std::string text = kMarkerStart + base::timeStamp();
    std::memcpy(marker, text.data(), std::min<size_t>(text.size(), MARKER_BYTES - 1));
    out.write(marker, MARKER_BYTES);
    out.i32(levelCount);
    out.i32(preview1Size);
    out.i32(preview2Size);
    return HEADER_BYTES;
}

uint64_t ProjectManagerImpl::writeExtruderMode(ProjectOutput& out) {
    out.i32(Scene::instance()->extruderMode());
    return 4;
}

uint64_t ProjectManagerImpl::writeLevels(ProjectOutput& out, const std::vector<ScaffoldLevel>& levels) {
    const uint64_t start = out.position();
    for (const ScaffoldLevel& level : levels) {
        out.f32(level.height);
        // Tells a reader whether the 16 plane bytes follow this level header.
        out.i32(level.plane ? 1 : 0);
        out.i32(checkedCount(level.columns.size()));
        // Counts the filtered list because writeModels writes just those models; the full size
        // would announce records that never come.
        out.i32(checkedCount(storedModels(level.models).size()));
        if (level.plane) {
            // Stored first, second, fourth, then the integer third.
            const ScaffoldPlane::Rect& r = level.plane->rect();
            out.f32(r.top);
            out.f32(r.thickness);
            out.f32(r.extra);
            out.i32(r.kind);
        }
        for (const ScaffoldSupportPtr& column : level.columns) {
            out.write(column->geometry().data(), 32);
            out.matrix(column->worldMatrix(false));
        }
        writeModels(out, level.models);
    }
    return out.position() - start;
}

uint64_t ProjectManagerImpl::writeModels(ProjectOutput& out, const ModelPtrs& models) {
    const uint64_t start = out.position();
    for (const ModelPtr& model : storedModels(models)) {
        // Flattened before anything is written, since the support count belongs in the model
        // record while the supports themselves follow the geometry.
        const std::vector<FlatSupport> supports = flattenSupports(*model);
        const int32_t supportCount = checkedCount(supports.size());
        if (const MeshModel* mesh = asMesh(model)) {
            const tvmesh::Mesh& m = *mesh->renderMesh().mesh();
            writeModelRecord(out, *model, kMeshKind, supportCount,
                             {checkedCount(m.vertices.size()), checkedCount(m.indices.size()),
                              mesh->meshCheckState(), 0});
            writeMeshData(out, m);
        } else {
            // Used for a slice model that has no render data. The level header has already counted
            // that model, so its record must still be written or the following ones would be
            // misread.
            static const tvmesh::slc_data_t kNoSlices;
            const auto& render = asSlc(model)->renderData();
            const tvmesh::slc_data_t& data = render ? *render->data() : kNoSlices;
            writeModelRecord(out, *model, kSliceKind, supportCount,
                             {kMillimetres, bitsOf(data.minZ), bitsOf(data.layerThickness),
                              checkedCount(data.layers.size())});
            writeSlcData(out, data);
        }
        for (const FlatSupport& s : supports) writeSupportRecord(out, *s.support, s.parent);
    }
    return out.position() - start;
}

// Lists the support trees depth first, each support with its parent's index in the list, or -1
// when it hangs on the model. Parents come before their children, as SupportList::attach requires
// when reading. With roots A and B and a child C of A, the list is A (-1), C (0), B (-1). The
// entries point into the model's own supports, so the model must keep them while the list is in
// use.
std::vector<ProjectManagerImpl::FlatSupport> ProjectManagerImpl::flattenSupports(const Model& model) {
    std::vector<FlatSupport> list;
    // Without recursion, so that no tree is too deep to store.
    std::vector<FlatSupport> pending;
    const auto pushChildren = [&pending](const SupportPtrs& children, int32_t parent) {
        // Pushed in reverse because the stack hands back the last one first, which restores the
        // original order. Null children are passed over and take no index.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (*it) pending.push_back({it->get(), parent});
    };
    pushChildren(model.supports(), -1);
    while (!pending.empty()) {
        // Copied, not referenced: pop_back ends the element's life, and pushChildren may then
        // reuse or move the storage.
        const FlatSupport next = pending.back();
        pending.pop_back();
        list.push_back(next);
        // The support was appended just above, so the last index is its own, and its children
        // store that as their parent.
        pushChildren(next.support->children(), static_cast<int32_t>(list.size() - 1));
    }
    return list;
}

// The fields follow the order in which readSupports3800 takes them, and both must change together.
// The fixed part is 2 flags, type, four sizes, parent, point count and matrix: 2 + 4 + 16 + 4 + 4
// + 64 = 94 bytes, the smallest record readSupports allows for that layout. Each point adds 12, so
// a support of two points takes 118.
uint64_t ProjectManagerImpl::writeSupportRecord(ProjectOutput& out, const Support& support, int32_t parent) {
    const uint64_t start = out.position();
    out.byte(support.flag(Support::FLAG_TIP) ? 1 : 0);
    out.byte(support.flag(Support::FLAG_COLUMN) ? 1 : 0);
    const SupportShape& shape = support.shape();
    out.i32(shape.type);
    out.f32(shape.postDiameter);
    out.f32(shape.tipDiameter);
    out.f32(shape.baseDiameter);
    out.f32(shape.sphereDiameter);
    out.i32(parent);
    out.u32(static_cast<uint32_t>(checkedCount(support.points().size())));
    out.matrix(support.matrix());
    out.write(support.points().data(), 12 * support.points().size());
    return out.position() - start;
}

void ProjectManagerImpl::writeProject(std::ostream& stream, const QImage& preview1, const QImage& preview2,
                                      ProgressCallback cb, void* user) const {
    const std::vector<ScaffoldLevel>& levels = Scene::instance()->levels();
    // Both pictures are built before any output because their byte sizes go into the header, ahead
    // of the pictures, and into the progress total.
    const std::string bitmap1 = previewBitmap(preview1);
    const std::string bitmap2 = previewBitmap(preview2);
    ProjectOutput out(stream, ProgressSink(cb, user, estimateProjectSize(levels, bitmap1.size(), bitmap2.size())));
    writeProjectHeader(out, checkedCount(levels.size()), static_cast<int32_t>(bitmap1.size()),
                       static_cast<int32_t>(bitmap2.size()));
    out.write(bitmap1.data(), bitmap1.size());
    out.write(bitmap2.data(), bitmap2.size());
    writeExtruderMode(out);
    out.report();
    writeLevels(out, levels);
    out.finish();
}

}  // namespace graph
