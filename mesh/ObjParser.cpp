#include "ObjParser.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "base/FileUtil.h"
#include "LineReader.h"
#include "base/NumberText.h"

using tvmesh::Mesh;
using tvmesh::MeshInstance;
using tvmesh::Vec3;

namespace {

// Lines are read whole up to this length; a longer one refuses the file, since skipping a vertex
// line would shift the numbering of every vertex after it.
constexpr size_t kMaxLine = 1 << 20;

enum class LineKind { Other, Vertex, Face };

// The statement of a line: 'v' or 'f' (any case) followed by a blank, after leading blanks.
LineKind kindOf(std::string_view line, std::string_view& rest) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i + 2 >= line.size() || (line[i + 1] != ' ' && line[i + 1] != '\t')) return LineKind::Other;
    rest = line.substr(i + 2);
    const char c = line[i];
    if (c == 'v' || c == 'V') return LineKind::Vertex;
    if (c == 'f' || c == 'F') return LineKind::Face;
    return LineKind::Other;
}

// A vertex number as atoi reads it (stops at '/', 0 for no number); 0 also when out of range.
int64_t vertexNumber(std::string_view word) {
    const size_t sign = !word.empty() && word[0] == '+' ? 1 : 0;  // from_chars takes no '+'
    int64_t value = 0;
    const auto r = std::from_chars(word.data() + sign, word.data() + word.size(), value);
    return r.ec == std::errc() ? value : 0;
}

struct Counts {
    size_t lines = 0, vertices = 0, triangles = 0;
};

Counts countLines(tvmesh::LineReader& reader) {
    Counts counts;
    std::string_view line, rest;
    for (tvmesh::LineReader::Status st; (st = reader.next(line)) == tvmesh::LineReader::Status::Line;) {
        ++counts.lines;
        const LineKind kind = kindOf(line, rest);
        if (kind == LineKind::Vertex) {
            ++counts.vertices;
        } else if (kind == LineKind::Face) {
            std::string_view words[5];
            const size_t n = tvmesh::splitWords(rest, words, 5);
            counts.triangles += n == 3 ? 1 : n == 4 ? 2 : 0;
        }
    }
    return counts;
}

// Appends the triangles of a face line: the first three numbers, and with a fourth the quad's
// second half along the first-third diagonal. Numbers below 1 mark a triangle to drop later.
void parseFace(std::string_view rest, std::vector<int64_t>& corners) {
    std::string_view words[4];
    const size_t n = tvmesh::splitWords(rest, words, 4);
    if (n < 3) return;
    int64_t v[4] = {};
    for (size_t k = 0; k < n; ++k) v[k] = vertexNumber(words[k]);
    corners.insert(corners.end(), {v[0], v[1], v[2]});
    if (n == 4 && v[3] != 0) corners.insert(corners.end(), {v[0], v[2], v[3]});
}

// Appends the vertex of a vertex line with three numbers (a shorter line adds nothing); false
// when a number is not finite.
bool parseVertex(std::string_view rest, std::vector<Vec3>& vertices) {
    std::string_view words[3];
    if (tvmesh::splitWords(rest, words, 3) < 3) return true;
    Vec3 v;
    for (int a = 0; a < 3; ++a) base::parseFloatPrefix(words[a], v[a]);
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
    vertices.push_back(v);
    return true;
}

// Turns the 1-based corners into the mesh's indices, leaving out every triangle that names a
// vertex the mesh does not have; returns how many were left out.
size_t keepExistingTriangles(const std::vector<int64_t>& corners, Mesh& mesh) {
    const auto vertexCount = static_cast<int64_t>(mesh.vertices.size());
    auto exists = [vertexCount](int64_t number) { return number >= 1 && number <= vertexCount; };
    size_t dropped = 0;
    mesh.indices.reserve(corners.size());
    for (size_t t = 0; t + 2 < corners.size(); t += 3) {
        if (!exists(corners[t]) || !exists(corners[t + 1]) || !exists(corners[t + 2])) {
            ++dropped;
            continue;
        }
        for (size_t k = 0; k < 3; ++k) mesh.indices.push_back(static_cast<uint32_t>(corners[t + k] - 1));
    }
    return dropped;
}

}  // namespace

bool ObjParser::checkFileType(const std::string& path) const {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) {
        std::printf("ObjParser: Unsupport File Type!\n");
        return false;
    }
    const std::string suffix = path.substr(dot + 1);
    if (base::toUpperCopy(suffix) != "OBJ") {
        std::printf("ObjParser: Unsupport File Type (%s)!\n", suffix.c_str());
        return false;
    }
    return true;
}

int ObjParser::load(const std::string& path, Mesh& mesh, ProgressCallback cb) {
    if (!checkFileType(path)) return -1;
    std::fstream file;
    if (!base::openFileStream(file, path, false, false)) return -1;
    tvmesh::LineReader reader(file, kMaxLine);
    const Counts counts = countLines(reader);
    if (!reader.rewind()) return -1;
    mesh.vertices.reserve(counts.vertices);
    std::vector<int64_t> corners;  // 1-based, checked once all vertices are known
    corners.reserve(3 * counts.triangles);

    tvmesh::ProgressReporter progress(cb, user_);
    const double step = counts.lines ? 100.0 / static_cast<double>(counts.lines) : 0.0;
    std::string_view line, rest;
    for (tvmesh::LineReader::Status st; (st = reader.next(line)) != tvmesh::LineReader::Status::End;) {
        if (st == tvmesh::LineReader::Status::Error) return -1;
        if (st == tvmesh::LineReader::Status::TooLong) {
            std::printf("ObjParser: a line of (%s) is longer than %zu bytes; file refused\n", path.c_str(), kMaxLine);
            return -1;
        }
        if (line.size() < 3) continue;
        const LineKind kind = kindOf(line, rest);
        if (kind == LineKind::Face) parseFace(rest, corners);
        if (kind == LineKind::Vertex && !parseVertex(rest, mesh.vertices)) {
            std::printf("ObjParser: vertex %zu of (%s) is not a finite number; file refused\n",
                        mesh.vertices.size() + 1, path.c_str());
            return -1;
        }
        progress.advance(step);
    }
    file.close();

    const size_t dropped = keepExistingTriangles(corners, mesh);
    if (dropped)
        std::printf("ObjParser: %zu triangles of (%s) name vertices the file does not have; dropped\n", dropped,
                    path.c_str());
    mesh.computeFaceNormals();
    progress.finish();
    return 0;
}

int ObjParser::save(const std::string& path, const std::vector<MeshInstance>& instances, ProgressCallback cb) {
    if (!checkFileType(path)) return -1;
    base::ReplacingFile out(path, false);
    if (!out.isOpen()) return -1;
    std::fstream& file = out.stream();

    double base = 0;
    for (const MeshInstance& inst : instances)
        if (inst.mesh)
            base += static_cast<double>(inst.mesh->vertices.size() + inst.mesh->normals.size() +
                                        inst.mesh->triangleCount());
    tvmesh::ProgressReporter progress(cb, user_);
    const double step = base > 0 ? 100.0 / base : 0.0;

    std::string text = "# solid Tornvale export OBJ\n\n# begin vertex\n";
    auto flushIfLarge = [&] {
        if (text.size() < (1u << 20)) return;
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
        text.clear();
    };
    for (const MeshInstance& inst : instances) {
        if (!inst.mesh) continue;
        for (const Vec3& v : tvmesh::transformPoints(inst.mesh->vertices, inst.matrix)) {
            text += "v ";
            base::appendGeneral(text, v.x);
            text += ' ';
            base::appendGeneral(text, v.y);
            text += ' ';
            base::appendGeneral(text, v.z);
            text += '\n';
            flushIfLarge();
            progress.advance(step);
        }
    }
    text += "# end vertex\n# begin facet\n";
    uint64_t offset = 1;  // OBJ numbers vertices from 1
    for (const MeshInstance& inst : instances) {
        if (!inst.mesh) continue;
        // A mirrored instance is written with reversed winding so that it stays outward.
        const bool mirrored = inst.matrix.determinant() < 0.0f;
        const std::vector<uint32_t>& idx = inst.mesh->indices;
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            text += "f ";
            for (const size_t k : {t, mirrored ? t + 2 : t + 1, mirrored ? t + 1 : t + 2}) {
                text += std::to_string(idx[k] + offset);
                text += "// ";
            }
            text += '\n';
            flushIfLarge();
            progress.advance(step);
        }
        offset += inst.mesh->vertices.size();
    }
    text += "# end facet\n";
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out.commit()) return -1;
    progress.finish();
    return 0;
}
