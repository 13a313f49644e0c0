#include "StlFile.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/FileUtil.h"
#include "LargeArray.h"
#include "LineReader.h"
#include "base/NumberText.h"
#include "VertexMergeTable.h"

namespace tvmesh {

namespace {

constexpr size_t kMaxAsciiLine = 1023;
constexpr size_t kBinaryHeader = 84;
constexpr size_t kRecordSize = 50;
constexpr size_t kMergeBatch = 3 * 4096;

bool hasStlSuffix(const std::string& path) {
    return path.size() >= 4 && base::toUpperCopy(path.substr(path.size() - 4)) == ".STL";
}

bool isFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The normal written for a triangle: cross(Q - P, R - Q), unit length, zero when degenerate.
Vec3 writtenNormal(const Vec3& p, const Vec3& q, const Vec3& r) {
    Vec3 n = triangleNormal(p, q, r);
    n.normalize();
    return n;
}

size_t totalTriangles(const std::vector<MeshInstance>& instances) {
    size_t total = 0;
    for (const MeshInstance& inst : instances)
        if (inst.mesh) total += inst.mesh->indices.size() / 3;
    return total;
}

// Calls f(p, q, r) for every triangle of every instance, in place and wound outward.
template <typename F>
void forEachPlacedTriangle(const std::vector<MeshInstance>& instances, F&& f) {
    for (const MeshInstance& inst : instances) {
        if (!inst.mesh) continue;
        const std::vector<Vec3> pts = transformPoints(inst.mesh->vertices, inst.matrix);
        const bool mirrored = inst.matrix.determinant() < 0.0f;
        const std::vector<uint32_t>& idx = inst.mesh->indices;
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            const Vec3& p = pts[idx[t]];
            const Vec3& q = pts[idx[mirrored ? t + 2 : t + 1]];
            const Vec3& r = pts[idx[mirrored ? t + 1 : t + 2]];
            f(p, q, r);
        }
    }
}

// How many records of a binary STL to read, or 0 to refuse the file. A file shorter than its count
// promises is cut off (or not an STL at all) and is refused rather than shown in part. Bytes after
// the promised records are left unread: every promised triangle is whole and nothing that follows
// can change it. A count of 0 with a body of whole records is read as that many records: a writer
// that streams its records may not know the count when it writes the header.
uint64_t binaryTriangleCount(uint32_t stored, uint64_t bodyBytes) {
    if (stored == 0) {
        if (bodyBytes == 0 || bodyBytes % kRecordSize != 0) {
            std::printf("Binary STL with the triangle count 0 has %llu bytes after its header, not whole "
                        "triangles: refused\n",
                        static_cast<unsigned long long>(bodyBytes));
            return 0;
        }
        return bodyBytes / kRecordSize;
    }
    const uint64_t promised = static_cast<uint64_t>(stored) * kRecordSize;
    if (bodyBytes < promised) {
        std::printf("Binary STL promises %u triangles in %llu bytes but holds only %llu: refused\n", stored,
                    static_cast<unsigned long long>(promised), static_cast<unsigned long long>(bodyBytes));
        return 0;
    }
    if (bodyBytes > promised)
        std::printf("Binary STL has %llu bytes after its %u triangles: ignored\n",
                    static_cast<unsigned long long>(bodyBytes - promised), stored);
    return stored;
}

}  // namespace

int StlFile::LoadMesh(Mesh& mesh, const std::string& path, ProgressCallback cb) {
    std::printf("Begin LoadMesh\n");
    int result = -1;
    if (!hasStlSuffix(path)) {
        std::printf("File (%s) Is Not STL!\n", path.c_str());
    } else {
        const bool binary = isBinary(path);
        base::openFileStream(file_, path, binary, false);
        result = binary ? readBinary(mesh, cb) : readAscii(mesh, cb);
        file_.close();
    }
    std::printf("Vertex Count: %lu\n", static_cast<unsigned long>(mesh.vertices.size()));
    std::printf("Triangle Count: %lu\n", static_cast<unsigned long>(mesh.normals.size()));
    return result;
}

bool StlFile::isBinary(const std::string& path) {
    std::fstream in;
    if (!base::openFileStream(in, path, false, false)) return true;
    LineReader reader(in, kMaxAsciiLine);
    // A long line is judged by its first characters: a long name after "solid" is still ASCII.
    auto nextLineStarts = [&reader](std::string_view keyword) {
        std::string_view line;
        const LineReader::Status st = reader.next(line);
        return (st == LineReader::Status::Line || st == LineReader::Status::TooLong) &&
               startsWithKeyword(trimBlanks(line), keyword);
    };
    return !(nextLineStarts("SOLID") && nextLineStarts("FACET"));
}

int StlFile::readAscii(Mesh& mesh, ProgressCallback cb) {
    if (!file_.is_open()) return -1;
    mesh.releaseArrays();
    LineReader reader(file_, kMaxAsciiLine);
    std::string_view line;

    size_t facets = 0;
    for (LineReader::Status st; (st = reader.next(line)) != LineReader::Status::End;) {
        if (st == LineReader::Status::Error) return -1;
        if (startsWithKeyword(trimBlanks(line), "FACET")) ++facets;  // long lines count by their start
    }
    if (facets == 0 || !reader.rewind()) return -1;

    reserveLarge(mesh.vertices, facets / 2 + 1024);
    reserveLarge(mesh.indices, 3 * facets);
    VertexMergeTable table(mesh.vertices, facets / 2);
    ProgressReporter progress(cb, user_);
    const double step = 100.0 / (3.0 * static_cast<double>(facets));

    // Vertices go to the merge table in batches, which lets its memory loads overlap.
    std::vector<Vec3> pending;
    pending.reserve(kMergeBatch);
    auto flush = [&] {
        const size_t first = mesh.indices.size();
        mesh.indices.resize(first + pending.size());
        table.add(pending.data(), pending.size(), mesh.indices.data() + first);
        pending.clear();
    };
    for (LineReader::Status st; (st = reader.next(line)) != LineReader::Status::End;) {
        if (st == LineReader::Status::Error) return -1;
        if (st == LineReader::Status::TooLong) continue;
        // Only vertex and endsolid lines matter: the others are passed over before being split.
        const size_t first = line.find_first_not_of(" \t\r\v\f");
        if (first == std::string_view::npos) continue;
        const char lead = static_cast<char>(line[first] | 0x20);  // ASCII letters in lower case
        if (lead != 'v' && lead != 'e') continue;
        std::string_view words[4];
        if (splitWords(line, words, 4) < 4) continue;
        if (words[0].size() == 6 && startsWithKeyword(words[0], "VERTEX")) {
            Vec3 v;
            bool numbers = true;  // "vertex a b c" is text that only looks like an STL
            for (int a = 0; a < 3; ++a) numbers = base::parseFloatPrefix(words[a + 1], v[a]) > 0 && numbers;
            if (!numbers || !isFinite(v)) {
                std::printf("STL vertex %lu is not three finite numbers: refused\n",
                            static_cast<unsigned long>(mesh.indices.size() + pending.size()));
                mesh.releaseArrays();
                return -1;
            }
            pending.push_back(v);
            if (pending.size() == kMergeBatch) flush();
            progress.advance(step);
        } else if (words[0].size() == 8 && startsWithKeyword(words[0], "ENDSOLID")) {
            break;
        }
    }
    flush();
    // Every three vertex lines make a triangle; a dangling one or two have none and are dropped.
    mesh.indices.resize(mesh.indices.size() / 3 * 3);
    uint32_t used = 0;  // vertices appear in order of first use, so those of the tail come last
    for (uint32_t i : mesh.indices) used = std::max(used, i + 1);
    mesh.vertices.resize(used);
    mesh.computeFaceNormals();
    progress.finish();
    return 0;
}

int StlFile::readBinary(Mesh& mesh, ProgressCallback cb) {
    if (!file_.is_open()) return -1;
    mesh.releaseArrays();
    file_.seekg(0, std::ios::end);
    const std::streamoff size = file_.tellg();
    if (size < static_cast<std::streamoff>(kBinaryHeader)) {
        std::printf("File too short for a binary STL (%lld bytes)\n", static_cast<long long>(size));
        return -1;
    }
    uint32_t stored = 0;
    file_.seekg(80, std::ios::beg);
    file_.read(reinterpret_cast<char*>(&stored), 4);
    if (!file_) return -1;
    const uint64_t count = binaryTriangleCount(stored, static_cast<uint64_t>(size) - kBinaryHeader);
    if (count == 0) return -1;

    // A closed mesh has about half as many vertices as triangles: room for that, so that the
    // vertices are neither moved while they grow nor copied to a smaller block at the end.
    reserveLarge(mesh.vertices, count / 2 + 1024);
    reserveLarge(mesh.indices, 3 * count);
    {
        VertexMergeTable table(mesh.vertices, count / 2);
        ProgressReporter progress(cb, user_);
        const double step = 100.0 / static_cast<double>(count);
        constexpr size_t kBatch = 4096;  // small enough for smooth progress
        std::vector<char> buffer(kBatch * kRecordSize);
        std::vector<Vec3> corners(3 * kBatch);
        for (uint64_t done = 0; done < count;) {
            const size_t batch = static_cast<size_t>(std::min<uint64_t>(kBatch, count - done));
            file_.read(buffer.data(), static_cast<std::streamsize>(batch * kRecordSize));
            if (static_cast<size_t>(file_.gcount()) != batch * kRecordSize) return -1;
            for (size_t r = 0; r < batch; ++r) {
                const char* rec = buffer.data() + r * kRecordSize + 12;  // skip the stored normal
                std::memcpy(&corners[3 * r], rec, 36);
                if (!isFinite(corners[3 * r]) || !isFinite(corners[3 * r + 1]) || !isFinite(corners[3 * r + 2])) {
                    std::printf("STL triangle %llu has a coordinate that is not a finite number: refused\n",
                                static_cast<unsigned long long>(done + r));
                    mesh.releaseArrays();
                    return -1;
                }
            }
            const size_t first = mesh.indices.size();
            mesh.indices.resize(first + 3 * batch);
            table.add(corners.data(), 3 * batch, mesh.indices.data() + first);
            progress.advance(step * static_cast<double>(batch));
            done += batch;
        }
        mesh.computeFaceNormals();
        progress.finish();
    }
    return 0;
}

int StlFile::save(const std::string& path, const std::vector<MeshInstance>& instances, bool binary,
                  ProgressCallback cb) {
    if (!hasStlSuffix(path)) {
        std::printf("File (%s) Is Not STL!\n", path.c_str());
        return -1;
    }
    if (instances.empty()) return 0;
    base::ReplacingFile out(path, binary);
    if (!out.isOpen()) return -1;
    file_.swap(out.stream());
    const int result = binary ? writeBinary(instances, cb) : writeAscii(instances, cb);
    file_.swap(out.stream());
    if (result != 0) return result;
    return out.commit() ? 0 : -1;
}

int StlFile::writeBinary(const std::vector<MeshInstance>& instances, ProgressCallback cb) {
    if (instances.empty() || !file_.is_open()) return -1;
    const size_t total = totalTriangles(instances);
    if (total > 0xFFFFFFFFull) return -1;

    char header[84] = {};
    const std::string text = "tornvale stl export: " + base::timeStamp();
    std::memcpy(header, text.data(), std::min<size_t>(text.size(), 80));
    const auto count = static_cast<uint32_t>(total);
    std::memcpy(header + 80, &count, 4);
    file_.write(header, sizeof header);

    ProgressReporter progress(cb, user_);
    const double step = total ? 100.0 / static_cast<double>(total) : 0.0;
    std::vector<char> buffer;
    buffer.reserve((1 << 14) * kRecordSize);
    forEachPlacedTriangle(instances, [&](const Vec3& p, const Vec3& q, const Vec3& r) {
        char rec[kRecordSize] = {};
        const Vec3 n = writtenNormal(p, q, r);
        std::memcpy(rec, &n, 12);
        std::memcpy(rec + 12, &p, 12);
        std::memcpy(rec + 24, &q, 12);
        std::memcpy(rec + 36, &r, 12);
        buffer.insert(buffer.end(), rec, rec + kRecordSize);
        if (buffer.size() >= (1 << 14) * kRecordSize) {
            file_.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            buffer.clear();
        }
        progress.advance(step);
    });
    file_.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (!file_) return -1;
    progress.finish();
    return 0;
}

int StlFile::writeAscii(const std::vector<MeshInstance>& instances, ProgressCallback cb) {
    if (instances.empty() || !file_.is_open()) return -1;
    const size_t total = totalTriangles(instances);
    ProgressReporter progress(cb, user_);
    const double step = total ? 100.0 / static_cast<double>(total) : 0.0;

    std::string text = "solid Tornvale_EXPORT_STL\n";
    auto appendVec = [&text](const Vec3& v) {
        base::appendGeneral(text, v.x);
        text += ' ';
        base::appendGeneral(text, v.y);
        text += ' ';
        base::appendGeneral(text, v.z);
        text += '\n';
    };
    forEachPlacedTriangle(instances, [&](const Vec3& p, const Vec3& q, const Vec3& r) {
        text += "  facet normal ";
        appendVec(writtenNormal(p, q, r));
        text += "    outer loop\n";
        for (const Vec3* v : {&p, &q, &r}) {
            text += "      vertex ";
            appendVec(*v);
        }
        text += "    endloop\n  endfacet\n";
        if (text.size() > (1 << 20)) {
            file_.write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
        }
        progress.advance(step);
    });
    text += "endsolid Tornvale_EXPORT_STL\n";
    file_.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!file_) return -1;
    progress.finish();
    return 0;
}

}  // namespace tvmesh
