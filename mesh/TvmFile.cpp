/*
 * Writes placed mesh instances out as one merged mesh and reads such a file back. Saving counts
 * first, then writes the header, every vertex block and every index block in that order; loading
 * reads the same order into local arrays and hands them over after the checks pass. Both
 * directions use the member stream file_, so one object serves one call at a time. Progress is the
 * share of the file's bytes already handled.
 */
#include "TvmFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/FileUtil.h"

namespace tvmesh {

namespace {

static_assert(sizeof(Vec3) == 12, "vertices are read and written as raw arrays of three floats");

constexpr size_t kHeaderSize = 24;
constexpr size_t kChunk = 500;  // elements per read or write, with a progress report after each
constexpr char kMarker[16] = "#Strativ100";  // padded with zero bytes

bool checkPath(const std::string& path) {
    // The length test comes first because size() - 4 would wrap round on a shorter path. The
    // ending matches in either case, so "part.tvm" and "PART.TVM" both pass.
    if (path.size() >= 4 && base::toUpperCopy(path.substr(path.size() - 4)) == ".TVM") return true;
    std::printf("File (%s) Is Not TVM!\n", path.c_str());
    std::printf("Not valid tvm file\n");
    return false;
}

int refuse(const char* why) {
    std::printf("%s\n", why);
    std::printf("Not valid tvm file\n");
    return -1;
}

void report(ProgressCallback cb, void* user, uint64_t done, uint64_t total) {
    // A null callback is allowed. total includes the header in both callers, so it is never zero;
    // 132 of 264 bytes reports 50, with fractions cut off.
    if (cb) cb(static_cast<unsigned>(static_cast<float>(done) / static_cast<float>(total) * 100.0f), user);
}

bool allFinite(const std::vector<Vec3>& vertices) {
    return std::all_of(vertices.begin(), vertices.end(), [](const Vec3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    });
}

}  // namespace

int TvmFile::save(const std::string& path, const std::vector<MeshInstance>& instances, ProgressCallback cb,
                  void* user) {
    if (!checkPath(path)) return -1;
    uint64_t vertexCount = 0, indexCount = 0;
    for (const MeshInstance& inst : instances) {
        // Instances without a mesh are skipped here and in both writing passes alike, or the
        // header counts would not match the arrays.
        if (!inst.mesh) continue;
        vertexCount += inst.mesh->vertices.size();
        indexCount += inst.mesh->indices.size();
    }
    // The header stores each count in 32 bits. Summing in 64 bits lets an excess show up here,
    // before the output is opened.
    if (vertexCount > UINT32_MAX || indexCount > UINT32_MAX) {
        std::printf("Too many vertices or indices for a tvm file (%s)\n", path.c_str());
        return -1;
    }
    base::ReplacingFile out(path, true);
    if (!out.isOpen()) {
        std::printf("Fail to open tvm file(%s)\n", path.c_str());
        return -1;
    }
    // The writes below go through file_, which holds the output's stream until it is swapped back
    // ahead of commit().
    file_.swap(out.stream());

    char header[kHeaderSize] = {};
    std::memcpy(header, kMarker, sizeof kMarker);
    const auto v32 = static_cast<uint32_t>(vertexCount), i32 = static_cast<uint32_t>(indexCount);
    std::memcpy(header + 16, &v32, 4);
    std::memcpy(header + 20, &i32, 4);
    file_.write(header, kHeaderSize);
    const uint64_t total = kHeaderSize + 12 * vertexCount + 4 * indexCount;
    uint64_t written = kHeaderSize;
    report(cb, user, written, total);

    // Full chunks and then the rest, which may be empty and still counts as a chunk.
    auto writeChunked = [&](const char* data, size_t count, size_t elementSize) {
        for (size_t at = 0;; at += kChunk) {
            // With 1000 elements the chunks are 500, 500 and 0, giving three progress reports; an
            // empty array gives one.
            const size_t n = std::min(kChunk, count - at);
            file_.write(data + at * elementSize, static_cast<std::streamsize>(n * elementSize));
            written += n * elementSize;
            report(cb, user, written, total);
            if (n < kChunk) break;
        }
    };
    for (const MeshInstance& inst : instances) {
        if (!inst.mesh) continue;
        const std::vector<Vec3> placed = transformPoints(inst.mesh->vertices, inst.matrix);
        writeChunked(reinterpret_cast<const char*>(placed.data()), placed.size(), sizeof(Vec3));
    }
    uint32_t offset = 0;
    for (const MeshInstance& inst : instances) {
        if (!inst.mesh) continue;
        // Works on a copy, so the caller's mesh keeps its own indices and winding.
        std::vector<uint32_t> shifted(inst.mesh->indices);
        // A mirrored instance is written with reversed winding so that it stays outward.
        if (inst.matrix.determinant() < 0.0f)
            for (size_t t = 0; t + 2 < shifted.size(); t += 3) std::swap(shifted[t + 1], shifted[t + 2]);
        // Indices become positions in the merged vertex array: after a first mesh of 8 vertices,
        // index 3 of the second is written as 11. The offset cannot overflow, as the total was
        // checked above.
        for (uint32_t& i : shifted) i += offset;
        writeChunked(reinterpret_cast<const char*>(shifted.data()), shifted.size(), sizeof(uint32_t));
        offset += static_cast<uint32_t>(inst.mesh->vertices.size());
    }
    // The state is read before the swap, since afterwards file_ is no longer the stream that was
    // written.
    const bool good = static_cast<bool>(file_);
    file_.swap(out.stream());
    if (!good || !out.commit()) return -1;
    if (cb) cb(100u, user);
    return 0;
}

int TvmFile::load(Mesh& mesh, const std::string& path, ProgressCallback cb, void* user) {
    if (!checkPath(path)) return -1;
    if (!base::openFileStream(file_, path, true, false)) {
        std::printf("Fail to open tvm file(%s)\n", path.c_str());
        return -1;
    }
    file_.seekg(0, std::ios::end);
    // tellg() gives -1 on failure; that becomes size 0 and is refused as a missing header.
    const auto size = static_cast<uint64_t>(std::max<std::streamoff>(file_.tellg(), 0));
    file_.seekg(0, std::ios::beg);
    char header[kHeaderSize];
    if (size < kHeaderSize || !file_.read(header, kHeaderSize)) return refuse("The tvm file has no whole header");
    uint32_t vertexCount, indexCount;
    std::memcpy(&vertexCount, header + 16, 4);
    std::memcpy(&indexCount, header + 20, 4);
    // Counts are checked against the bytes present before anything is allocated.
    if (size < kHeaderSize + 12ull * vertexCount + 4ull * indexCount)
        return refuse("The tvm file is shorter than its vertex and index counts say");
    if (indexCount % 3 != 0) return refuse("The tvm file's index count is not a multiple of three");
    report(cb, user, kHeaderSize, size);

    std::vector<Vec3> vertices(vertexCount);
    std::vector<uint32_t> indices(indexCount);
    auto readChunked = [&](char* data, size_t count, size_t elementSize) {
        // A failed read ends the loop, and the stream state is tested once after both arrays.
        for (size_t at = 0; at < count && file_; at += kChunk) {
            const size_t n = std::min(kChunk, count - at);
            file_.read(data + at * elementSize, static_cast<std::streamsize>(n * elementSize));
            report(cb, user, static_cast<uint64_t>(std::max<std::streamoff>(file_.tellg(), 0)), size);
        }
    };
    readChunked(reinterpret_cast<char*>(vertices.data()), vertices.size(), sizeof(Vec3));
    readChunked(reinterpret_cast<char*>(indices.data()), indices.size(), sizeof(uint32_t));
    if (!file_) return refuse("The tvm file could not be read to its end");
    file_.close();
    if (!allFinite(vertices)) return refuse("The tvm file holds a coordinate that is not a finite number");
    if (std::any_of(indices.begin(), indices.end(), [vertexCount](uint32_t i) { return i >= vertexCount; }))
        return refuse("The tvm file holds an index past its vertices");

    // Nothing in mesh changes before this point, so a refused file leaves the caller's mesh as it
    // was.
    mesh.vertices = std::move(vertices);
    mesh.indices = std::move(indices);
    if (cb) cb(100u, user);
    mesh.computeFaceNormals();
    return 0;
}

}  // namespace tvmesh
