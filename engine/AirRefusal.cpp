#include "AirRefusal.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "base/NumberText.h"
#include "graph/MeshModel.h"

namespace engine {
namespace {

constexpr std::string_view kOpening = "the print would begin at z ";
constexpr std::string_view kPartOf = ": a part of ";
constexpr std::string_view kBeginsThere = " begins there";
constexpr std::string_view kSupports = "the supports";

// Reads the number at the front of text and what follows it literally, advancing past both.
bool take(std::string_view& text, double& value, std::string_view then) {
    const size_t used = base::parseDoublePrefix(text, value);
    if (used == 0 || text.substr(used, then.size()) != then) return false;
    text.remove_prefix(used + then.size());
    return true;
}

// The height of the highest face of the model's placed mesh that the vertical line at (x, y) meets
// at or below top.
std::optional<double> highestFaceBelow(const graph::MeshModel& model, double x, double y, double top) {
    const tvmesh::MeshPtr& mesh = model.renderMesh().mesh();
    if (!mesh) return std::nullopt;
    // Placed as the slice run writes it for the engine, the level's height included.
    const std::vector<tvmesh::Vec3> placed = tvmesh::transformPoints(mesh->vertices, model.worldMatrix(true));
    std::optional<double> highest;
    for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
        if (std::max({mesh->indices[t], mesh->indices[t + 1], mesh->indices[t + 2]}) >= placed.size()) continue;
        const tvmesh::Vec3 &a = placed[mesh->indices[t]], &b = placed[mesh->indices[t + 1]], &c = placed[mesh->indices[t + 2]];
        const double area = double(b.x - a.x) * (c.y - a.y) - double(c.x - a.x) * (b.y - a.y);
        if (std::fabs(area) < 1e-12) continue;  // upright: the line meets it nowhere or along an edge
        // The point's weights of the corners; all of them at least 0 where the face covers it, its
        // edges included, so that a point on an edge between two faces meets both.
        const double wa = ((b.x - x) * (c.y - y) - (c.x - x) * (b.y - y)) / area;
        const double wb = ((c.x - x) * (a.y - y) - (a.x - x) * (c.y - y)) / area;
        const double wc = 1 - wa - wb;
        if (wa < -1e-9 || wb < -1e-9 || wc < -1e-9) continue;
        const double z = wa * a.z + wb * b.z + wc * c.z;
        if (z <= top && (!highest || z > *highest)) highest = z;
    }
    return highest;
}

// How far the point lies from the model's box; along z only where the engine gave no point.
double distanceToBox(graph::Model& model, const AirRefusal& refusal) {
    const tvmesh::BBox box = model.worldBoundingBox();
    if (box.isEmpty()) return HUGE_VAL;
    const auto off = [](double v, double low, double high) { return v < low ? low - v : v > high ? v - high : 0.0; };
    const double dz = off(refusal.z, box.min.z, box.max.z);
    if (!refusal.x || !refusal.y) return dz;
    return std::hypot(off(*refusal.x, box.min.x, box.max.x), off(*refusal.y, box.min.y, box.max.y), dz);
}

}  // namespace

std::optional<AirRefusal> readAirRefusal(const std::string& errorOutput) {
    const size_t at = errorOutput.rfind(kOpening);
    if (at == std::string::npos) return std::nullopt;
    const size_t lineEnd = errorOutput.find('\n', at);
    std::string_view rest = std::string_view(errorOutput).substr(at, lineEnd == std::string::npos ? lineEnd : lineEnd - at);
    rest.remove_prefix(kOpening.size());
    AirRefusal refusal;
    if (!take(rest, refusal.z, " mm")) return std::nullopt;
    double x = 0, y = 0;
    if (rest.substr(0, 4) == " (x ") {
        rest.remove_prefix(4);
        if (take(rest, x, ", y ") && take(rest, y, " mm)")) refusal.x = x, refusal.y = y;
    }
    const size_t of = rest.find(kPartOf);
    const size_t end = of == std::string_view::npos ? of : rest.find(kBeginsThere, of + kPartOf.size());
    if (end != std::string_view::npos) {
        const std::string_view what = rest.substr(of + kPartOf.size(), end - of - kPartOf.size());
        refusal.supports = what == kSupports;
        if (!refusal.supports) refusal.file = std::string(what);
    }
    return refusal;
}

graph::ModelPtr modelHolding(const graph::ModelPtrs& models, const AirRefusal& refusal, double slackMm) {
    graph::ModelPtr best;
    if (refusal.x && refusal.y) {
        std::optional<double> bestFace;
        for (const graph::ModelPtr& model : models) {
            const auto* meshModel = dynamic_cast<const graph::MeshModel*>(model.get());
            if (!meshModel) continue;
            const std::optional<double> face = highestFaceBelow(*meshModel, *refusal.x, *refusal.y, refusal.z + slackMm);
            if (face && (!bestFace || *face > *bestFace)) bestFace = face, best = model;
        }
        if (best) return best;
    }
    double nearest = HUGE_VAL;
    for (const graph::ModelPtr& model : models) {
        if (!model) continue;
        const double distance = distanceToBox(*model, refusal);
        if (!best || distance < nearest) nearest = distance, best = model;
    }
    return best;
}

}  // namespace engine
