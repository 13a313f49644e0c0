#include "Lib3mfAdapter.h"

#include <Model/COM/NMR_DLLInterfaces.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "NativePath.h"
#include "PackageMend.h"
#include "base/FileUtil.h"
#include "graph/MeshModel.h"

namespace graph {

using namespace NMR;
using tvmesh::Mat4;

namespace {

// Debian ships lib3mf 1.8.1; every 1.x release keeps the flat interface used here.
constexpr DWORD kInterfaceMajor = 1;
// Vertices farther out than this are no geometry of a printable part.
constexpr float kMaxCoordinate = 1e9f;
// A hostile file can nest components so that a few objects expand into millions (each level
// naming the one below twice); the walk stops at these bounds instead of exhausting memory.
constexpr int kMaxComponentDepth = 32;
constexpr size_t kMaxObjectsVisited = 10000;

static_assert(sizeof(tvmesh::Vec3) == sizeof(MODELMESHVERTEX), "vertices cross lib3mf as three floats");
static_assert(sizeof(MODELMESHTRIANGLE) == 3 * sizeof(uint32_t), "triangles cross lib3mf as three uint32");

Mat4 toMat4(const MODELTRANSFORM& t) {
    Mat4 m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) m(r, c) = t.m_fFields[r][c];
    return m;
}

MODELTRANSFORM toTransform(const Mat4& m) {
    MODELTRANSFORM t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) t.m_fFields[r][c] = m(r, c);
    return t;
}

// Indices within the vertices and finite coordinates: anything else would reach the normals and
// the renderer as garbage.
bool isUsableGeometry(const tvmesh::Mesh& mesh) {
    const size_t vertexCount = mesh.vertices.size();
    for (uint32_t index : mesh.indices)
        if (index >= vertexCount) return false;
    for (const tvmesh::Vec3& v : mesh.vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
    return true;
}

// Where lib3mf writes the package. A failing write stream makes lib3mf 1.8 throw from a destructor,
// which ends the process, so it writes into memory, which cannot fail short of memory itself, and
// the file is written afterwards by code that reports a full disk.
struct MemorySink {
    std::string bytes;
    size_t position = 0;

    static uint32_t write(uint8_t* data, uint32_t count, void* user) {
        auto* sink = static_cast<MemorySink*>(user);
        try {
            if (sink->position + count > sink->bytes.size()) sink->bytes.resize(sink->position + count);
            std::memcpy(&sink->bytes[sink->position], data, count);
            sink->position += count;
            return LIB3MF_OK;
        } catch (...) {  // no exception may cross lib3mf's C interface
            return LIB3MF_FAIL;
        }
    }
    static uint32_t seek(uint64_t position, void* user) {
        auto* sink = static_cast<MemorySink*>(user);
        if (position > sink->bytes.size()) return LIB3MF_FAIL;
        sink->position = static_cast<size_t>(position);
        return LIB3MF_OK;
    }
};

bool writeWholeFile(const std::string& bytes, const QString& path) {
    base::ReplacingFile file(nativePath(path), true);
    if (!file.isOpen()) return false;
    file.stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.commit();
}

}  // namespace

Lib3mfAdapter::HandleGuard::~HandleGuard() { releaseHandle(handle_); }

Lib3mfAdapter::Handle* Lib3mfAdapter::HandleGuard::out() {
    releaseHandle(handle_);
    handle_ = nullptr;
    return &handle_;
}

void Lib3mfAdapter::releaseHandle(Handle handle) {
    if (handle) lib3mf_release(handle);
}

float Lib3mfAdapter::unitScale(unsigned unit) {
    switch (unit) {
        case MODELUNIT_MICROMETER: return 0.001f;
        case MODELUNIT_CENTIMETER: return 10.0f;
        case MODELUNIT_INCH: return 25.4f;
        case MODELUNIT_FOOT: return 304.8f;
        case MODELUNIT_METER: return 1000.0f;
        default: return 1.0f;
    }
}

Mat4 Lib3mfAdapter::unitMatrix(const Mat4& itemTransform, unsigned unit) {
    const float s = unitScale(unit);
    if (s == 1.0f) return itemTransform;
    return Mat4::scaling({s, s, s}).mul(itemTransform);
}

bool Lib3mfAdapter::ensureLibrary() {
    DWORD major = 0, minor = 0, micro = 0;
    const LIB3MFRESULT result = lib3mf_getinterfaceversion(&major, &minor, &micro);
    if (result != LIB3MF_OK) {
        std::printf("could not get 3MF Library version: %x\n", static_cast<unsigned>(result));
        return false;
    }
    if (major != kInterfaceMajor) {
        std::printf("invalid 3MF Library version: %d\n", static_cast<int>(major));
        return false;
    }
    return true;
}

int Lib3mfAdapter::readModels(ModelPtrs& out, const QString& path) {
    if (!ensureLibrary()) return READ_NO_LIBRARY;
    HandleGuard model;
    if (!openModel(model, path)) return READ_NOT_PARSED;
    objectsVisited_ = 0;
    const bool any = readBuildItems(model.get(), out);
    meshCache_.clear();
    return any ? READ_OK : READ_NO_MODEL;
}

bool Lib3mfAdapter::openModel(HandleGuard& model, const QString& path) {
    const std::string file = nativePath(path);
    HandleGuard reader;
    if (lib3mf_createmodel(model.out()) != LIB3MF_OK ||
        lib3mf_model_queryreader(model.get(), "3mf", reader.out()) != LIB3MF_OK)
        return false;
    LIB3MFRESULT result = lib3mf_reader_readfromfileutf8(reader.get(), file.c_str());
    if (result != LIB3MF_OK) {
        // A package naming a part it lacks reads once the part is there; a fresh model takes it, as
        // the failed read may have left things behind.
        std::string mended = packageWithMissingParts(file);
        if (!mended.empty() && lib3mf_createmodel(model.out()) == LIB3MF_OK &&
            lib3mf_model_queryreader(model.get(), "3mf", reader.out()) == LIB3MF_OK)
            result = lib3mf_reader_readfrombuffer(reader.get(), reinterpret_cast<BYTE*>(&mended[0]), mended.size());
    }
    if (result != LIB3MF_OK) {
        std::printf("could not parse file: %x\n", static_cast<unsigned>(result));
        return false;
    }
    return true;
}

bool Lib3mfAdapter::readBuildItems(Handle model, ModelPtrs& out) {
    DWORD unit = MODELUNIT_MILLIMETER;
    lib3mf_model_getunit(model, &unit);
    HandleGuard items;
    if (lib3mf_model_getbuilditems(model, items.out()) != LIB3MF_OK) return false;
    const size_t before = out.size();
    BOOL hasItem = false;
    while (lib3mf_builditemiterator_movenext(items.get(), &hasItem) == LIB3MF_OK && hasItem) {
        HandleGuard item, object;
        MODELTRANSFORM transform;
        if (lib3mf_builditemiterator_getcurrent(items.get(), item.out()) != LIB3MF_OK ||
            lib3mf_builditem_getobjectresource(item.get(), object.out()) != LIB3MF_OK ||
            lib3mf_builditem_getobjecttransform(item.get(), &transform) != LIB3MF_OK)
            return false;
        // A failure inside one object keeps what it read before; refused geometry ends the read.
        if (readObject(object.get(), unitMatrix(toMat4(transform), unit), 0, out) == ObjectRead::Refused)
            return false;
    }
    return out.size() > before;
}

Lib3mfAdapter::ObjectRead Lib3mfAdapter::readObject(Handle object, const Mat4& matrix, int depth, ModelPtrs& out) {
    if (++objectsVisited_ > kMaxObjectsVisited || depth > kMaxComponentDepth) {
        std::printf("3MF objects nested too deep or too often\n");
        return ObjectRead::Refused;
    }
    BOOL isComponents = false, isMesh = false;
    lib3mf_object_iscomponentsobject(object, &isComponents);
    lib3mf_object_ismeshobject(object, &isMesh);
    if (isComponents) {
        DWORD count = 0;
        if (lib3mf_componentsobject_getcomponentcount(object, &count) != LIB3MF_OK) return ObjectRead::Failed;
        for (DWORD i = 0; i < count; ++i) {
            HandleGuard component, child;
            MODELTRANSFORM transform;
            if (lib3mf_componentsobject_getcomponent(object, i, component.out()) != LIB3MF_OK ||
                lib3mf_component_gettransform(component.get(), &transform) != LIB3MF_OK ||
                lib3mf_component_getobjectresource(component.get(), child.out()) != LIB3MF_OK)
                return ObjectRead::Failed;
            const ObjectRead result = readObject(child.get(), matrix.mul(toMat4(transform)), depth + 1, out);
            if (result != ObjectRead::Done) return result;
        }
        return ObjectRead::Done;
    }
    if (!isMesh) return ObjectRead::Done;
    CachedMesh mesh;
    if (!readMesh(object, mesh)) return ObjectRead::Refused;
    auto model = std::make_shared<MeshModel>(mesh.mesh);
    model->setMeshCheckState(mesh.manifold ? MeshModel::MESH_SOUND : MeshModel::MESH_HAS_ERRORS);
    model->setBaseMatrix(matrix);
    out.push_back(std::move(model));
    return ObjectRead::Done;
}

bool Lib3mfAdapter::readMesh(Handle meshObject, CachedMesh& out) {
    DWORD id = 0;
    const bool hasId = lib3mf_resource_getresourceid(meshObject, &id) == LIB3MF_OK;
    if (hasId) {
        const auto cached = meshCache_.find(id);
        if (cached != meshCache_.end()) {
            out = cached->second;
            return true;
        }
    }
    // The costliest step of a load: asked once per mesh object, however often it is placed.
    BOOL manifold = true;
    lib3mf_meshobject_ismanifoldandoriented(meshObject, &manifold);
    auto mesh = std::make_shared<tvmesh::Mesh>();
    DWORD vertexCount = 0, triangleCount = 0;
    if (lib3mf_meshobject_getvertexcount(meshObject, &vertexCount) != LIB3MF_OK ||
        lib3mf_meshobject_gettrianglecount(meshObject, &triangleCount) != LIB3MF_OK)
        return false;
    mesh->vertices.resize(vertexCount);
    mesh->indices.resize(3 * static_cast<size_t>(triangleCount));
    if (vertexCount > 0 &&
        lib3mf_meshobject_getvertices(meshObject, reinterpret_cast<MODELMESHVERTEX*>(mesh->vertices.data()),
                                      vertexCount, nullptr) != LIB3MF_OK)
        return false;
    if (triangleCount > 0 &&
        lib3mf_meshobject_gettriangleindices(meshObject, reinterpret_cast<MODELMESHTRIANGLE*>(mesh->indices.data()),
                                             triangleCount, nullptr) != LIB3MF_OK)
        return false;
    if (!isUsableGeometry(*mesh)) {
        std::printf("3MF mesh object %u has unusable geometry\n", static_cast<unsigned>(id));
        return false;
    }
    mesh->computeFaceNormals();
    mesh->updateBBox();
    out = {std::move(mesh), manifold != 0};
    if (hasId) meshCache_.emplace(id, out);
    return true;
}

int Lib3mfAdapter::writeInstances(const std::vector<tvmesh::MeshInstance>& instances, const QString& path) {
    if (!ensureLibrary()) return WRITE_NO_LIBRARY;
    HandleGuard model;
    if (!buildModel(model, instances)) return WRITE_NOT_BUILT;
    return saveModel(model.get(), path);
}

bool Lib3mfAdapter::buildModel(HandleGuard& model, const std::vector<tvmesh::MeshInstance>& instances) {
    if (lib3mf_createmodel(model.out()) != LIB3MF_OK) return false;
    // One mesh object per distinct mesh; its guard releases it when the model is built.
    std::unordered_map<const tvmesh::Mesh*, HandleGuard> meshObjects;
    for (const tvmesh::MeshInstance& instance : instances) {
        if (!instance.mesh) continue;
        const auto [entry, isNew] = meshObjects.try_emplace(instance.mesh.get());
        if (isNew && addMeshObject(model.get(), *instance.mesh, true, entry->second) != LIB3MF_OK) return false;
        MODELTRANSFORM transform = toTransform(instance.matrix);
        HandleGuard item;
        if (lib3mf_model_addbuilditem(model.get(), entry->second.get(), &transform, item.out()) != LIB3MF_OK)
            return false;
    }
    return true;
}

int Lib3mfAdapter::saveModel(Handle model, const QString& path) {
    HandleGuard writer;
    if (lib3mf_model_querywriter(model, "3mf", writer.out()) != LIB3MF_OK) return WRITE_NOT_WRITTEN;
    MemorySink sink;
    LIB3MFRESULT result = lib3mf_writer_writetocallback(writer.get(), reinterpret_cast<void*>(&MemorySink::write),
                                                        reinterpret_cast<void*>(&MemorySink::seek), &sink);
    if (result == LIB3MF_OK && !writeWholeFile(sink.bytes, path)) result = LIB3MF_FAIL;
    if (result != LIB3MF_OK) {
        std::printf("could not write file: %x\n", static_cast<unsigned>(result));
        return WRITE_NOT_WRITTEN;
    }
    return WRITE_OK;
}

int Lib3mfAdapter::addMeshObject(Handle model, const tvmesh::Mesh& mesh, bool filter, HandleGuard& meshObject) {
    LIB3MFRESULT result = lib3mf_model_addmeshobject(model, meshObject.out());
    if (result != LIB3MF_OK) return result;
    // lib3mf refuses null arrays even when they are empty.
    static const float noVertex[3] = {0, 0, 0};
    static const uint32_t noTriangle[3] = {0, 0, 0};
    const float* vertices = vertexBuffer(mesh, filter);
    uint32_t triangleCount = 0;
    const uint32_t* triangles = triangleBuffer(mesh, filter, triangleCount);
    result = lib3mf_meshobject_setgeometry(
        meshObject.get(), reinterpret_cast<MODELMESHVERTEX*>(const_cast<float*>(vertices ? vertices : noVertex)),
        static_cast<DWORD>(mesh.vertices.size()),
        reinterpret_cast<MODELMESHTRIANGLE*>(const_cast<uint32_t*>(triangles ? triangles : noTriangle)),
        triangleCount);
    if (result != LIB3MF_OK) std::printf("could not set mesh geometry: %x\n", static_cast<unsigned>(result));
    return result;
}

const float* Lib3mfAdapter::vertexBuffer(const tvmesh::Mesh& mesh, bool filter) {
    const float* own = mesh.vertices.empty() ? nullptr : &mesh.vertices[0].x;
    if (!filter) return own;
    rejectedVertices_.clear();
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const tvmesh::Vec3& v = mesh.vertices[i];
        if (std::fabs(v.x) > kMaxCoordinate || std::fabs(v.y) > kMaxCoordinate || std::fabs(v.z) > kMaxCoordinate)
            rejectedVertices_.insert(static_cast<int>(i));
    }
    if (rejectedVertices_.empty()) return own;
    vertexBuffer_.clear();
    vertexBuffer_.reserve(3 * mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const tvmesh::Vec3 v = rejectedVertices_.count(static_cast<int>(i)) ? tvmesh::Vec3() : mesh.vertices[i];
        vertexBuffer_.insert(vertexBuffer_.end(), {v.x, v.y, v.z});
    }
    return vertexBuffer_.data();
}

const uint32_t* Lib3mfAdapter::triangleBuffer(const tvmesh::Mesh& mesh, bool filter, uint32_t& triangleCount) {
    const size_t count = mesh.indices.size() / 3;
    triangleCount = static_cast<uint32_t>(count);
    const uint32_t* own = mesh.indices.empty() ? nullptr : mesh.indices.data();
    if (!filter) return own;
    const size_t vertexCount = mesh.vertices.size();
    const auto usable = [&](size_t t) {
        const uint32_t* v = &mesh.indices[3 * t];
        for (int k = 0; k < 3; ++k)
            if (v[k] >= vertexCount || rejectedVertices_.count(static_cast<int>(v[k]))) return false;
        return v[0] != v[1] && v[1] != v[2] && v[0] != v[2];
    };
    size_t t = 0;
    while (t < count && usable(t)) ++t;
    if (t == count) return own;
    triangleBuffer_.assign(mesh.indices.begin(), mesh.indices.begin() + 3 * t);
    for (++t; t < count; ++t)
        if (usable(t)) triangleBuffer_.insert(triangleBuffer_.end(), &mesh.indices[3 * t], &mesh.indices[3 * t] + 3);
    triangleCount = static_cast<uint32_t>(triangleBuffer_.size() / 3);
    return triangleBuffer_.data();
}

int Lib3mfAdapter::checkMesh(const tvmesh::MeshPtr& mesh, bool& valid) {
    valid = true;
    if (!ensureLibrary()) return CHECK_NO_LIBRARY;
    HandleGuard model, meshObject;
    if (!mesh || lib3mf_createmodel(model.out()) != LIB3MF_OK) return CHECK_NO_MODEL;
    const LIB3MFRESULT result = addMeshObject(model.get(), *mesh, false, meshObject);
    if (result == LIB3MF_OK) {
        BOOL manifold = true;
        lib3mf_meshobject_ismanifoldandoriented(meshObject.get(), &manifold);
        valid = manifold != 0;
        return CHECK_DONE;
    }
    // Indices the library refuses make a broken mesh; other refusals say nothing about it.
    if (result == static_cast<LIB3MFRESULT>(LIB3MF_POINTER) || result == static_cast<LIB3MFRESULT>(LIB3MF_INVALIDARG))
        valid = false;
    return CHECK_REFUSED;
}

}  // namespace graph
