/*
 * Finds the parts of each sliced layer that the layer below cannot carry, as regions for line
 * supports or as sampled points for tree supports. Both entry points run setup, which turns the
 * parameters into the micrometre values the later steps read, then prepareLayers to clean the
 * contours and findRegions to compare each layer with the one beneath; treePoints passes the
 * result on to sampleLayers. setup only appends to firstLayers, so reset belongs before a new set
 * of models, and setProgress after reset, which clears the callback.
 */
#include "SupportAreas.h"

#include <algorithm>
#include <cmath>

#include "Polygons.h"

using ClipperLib::Path;
using ClipperLib::Paths;

namespace support {

namespace {

// Millimetres to whole micrometres, in single precision as the rest of support generation rounds.
int32_t microns(float mm) { return static_cast<int32_t>(mm * 1000.0f + 0.5f); }

// Touching borders count as overlap. The inverted box of an empty path set overlaps nothing.
bool boxesOverlap(const IntBox& a, const IntBox& b) {
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

}  // namespace

// Exact comparison: the same outline started at another point, or listed in another order, counts
// as different.
bool pathsEqual(const Paths& a, const Paths& b) { return a == b; }

void SupportAreas::reset() {
    firstLayers.clear();
    callback_ = nullptr;
    user_ = nullptr;
}

void SupportAreas::setProgress(ProgressCallback callback, void* user, int from, int to) {
    callback_ = callback;
    user_ = user;
    from_ = from;
    to_ = to;
    // prepareLayers reports up to mark1_ and findRegions up to mark2_: for 0 to 100 these are 10
    // and 75.
    mark1_ = static_cast<int>((to - from) * 0.1 + from);
    mark2_ = static_cast<int>((to - from) * 0.65 + mark1_);
}

void SupportAreas::report(int value) const {
    if (callback_) callback_(static_cast<unsigned>(value), user_);
}

void SupportAreas::setup(const SupportParams& params, const std::vector<tvmesh::BBox>& boxes) {
    layerUm = microns(params.layerHeight);
    // How far a layer may reach past the one below without support: 0.2 mm layers at 45 degrees
    // give 200, and a minArea of 40000.
    stepUm = static_cast<int32_t>(std::tan(params.overhangAngle / 180.0f * 3.1415927f) * static_cast<float>(layerUm));
    // A 32-bit product, wrapping as the thresholds were tuned with.
    minArea = static_cast<int32_t>(static_cast<uint32_t>(stepUm) * static_cast<uint32_t>(stepUm));
    spacingUm = microns(params.pointSpacing);
    halfSpacing = spacingUm / 2;
    tipRadius = microns(params.tipDiameter * 0.5f);
    clearStep = microns(std::min(params.pointSpacing, params.postDiameter));
    halfClear = clearStep / 2;
    ringStep = static_cast<int32_t>(static_cast<double>(spacingUm) * 0.87);
    halfRing = ringStep / 2;
    nearGap = clearStep;
    // A quarter of the layer height, kept within 12 to 50: 0.1 mm gives 25, while 0.04 mm gives 10
    // and is raised to 12.
    const double open = std::round(static_cast<double>(params.layerHeight * 50.0f) / 0.2);
    openRadius = static_cast<int32_t>(std::clamp(open, 12.0, 50.0));
    outlineSampling = params.areaSampling;
    firstLayerLimit = params.belowBottomOnly;
    // prepareLayers looks these up by position within a layer, so the boxes must come in the order
    // of the slice entries.
    for (const tvmesh::BBox& box : boxes)
        firstLayers.push_back(
            std::max(0, static_cast<int32_t>(std::round((box.min.z + params.zOffset) / params.layerHeight))));
}

void SupportAreas::lineRegions(const LayerStack& slices, const SupportParams& params, AreaStack& regions) {
    setup(params, {});
    LayerStack prepared;
    prepareLayers(slices, prepared);
    findRegions(prepared, regions);
}

void SupportAreas::treePoints(const LayerStack& slices, const SupportParams& params,
                              const std::vector<tvmesh::BBox>& boxes, SupportPoints& points) {
    setup(params, boxes);
    LayerStack prepared;
    prepareLayers(slices, prepared);
    AreaStack regions;
    findRegions(prepared, regions);
    prepared.clear();
    sampleLayers(regions, points);
}

// Drops parts narrower than 2a and pieces under a squared. Growing back by openRadius more than
// was shrunk, then cutting with the input, gives the survivors their original edges and corners.
void SupportAreas::openArea(const Paths& paths, int a, Paths& out) const {
    Paths q;
    offsetPaths(paths, -a, q);
    if (q.empty()) {
        out.clear();
        return;
    }
    offsetPaths(q, a + openRadius, q);
    intersectPaths(paths, q, out);
    dropSmallPaths(out, a * a);
}

void SupportAreas::prepareLayers(const LayerStack& slices, LayerStack& prepared) {
    const size_t count = slices.size();
    prepared.assign(count, {});
    for (size_t i = 0; i < count; ++i) {
        prepared[i].resize(slices[i].size());
        for (size_t l = 0; l < slices[i].size(); ++l) {
            // Only the first layers of a model get support when limited; a slice without a known first
            // layer (line supports pass no boxes) is never limited.
            const bool limited = firstLayerLimit && l < firstLayers.size() &&
                                 static_cast<int32_t>(i) >= firstLayers[l];
            if (limited) continue;
            ModelContours& entry = prepared[i][l];
            entry.model = slices[i][l].model;
            offsetTwice(slices[i][l].contours, -openRadius, openRadius, entry.contours);
            simplifyPaths(entry.contours, 10, 10);
        }
        report(from_ + static_cast<int>((mark1_ - from_) * static_cast<int64_t>(i + 1) / static_cast<int64_t>(count)));
    }
}

void SupportAreas::findRegions(const LayerStack& prepared, AreaStack& regions) {
    const size_t count = prepared.size();
    regions.assign(count, {});
    // Layer 0 has no layer beneath it to compare with, so its regions stay empty.
    for (size_t i = 1; i < count; ++i) {
        for (const ModelContours& m : prepared[i]) {
            ModelAreas entry;
            entry.modelIndex = m.model;
            Polygons pieces;
            unionToPolygons(m.contours, pieces);
            entry.regions.resize(pieces.size());
            for (size_t k = 0; k < pieces.size(); ++k) {
                AreaRegion& region = entry.regions[k];
                pieceSupportArea(pieces[k], prepared[i - 1], region.area);
                region.wholePiece = pathsEqual(region.area, pieces[k]);
                region.piece = std::move(pieces[k]);
            }
            regions[i].push_back(std::move(entry));
        }
        report(mark1_ +
               static_cast<int>((mark2_ - mark1_) * static_cast<int64_t>(i + 1) / static_cast<int64_t>(count)));
    }
}

// Contours of every model in the lower layer count as carrying the piece. False means that nothing
// worth supporting is left; with no overlap at all, out stays the whole piece.
bool SupportAreas::subtractLower(const Paths& piece, const LayerContours& lower, Paths& out) const {
    out = piece;
    const IntBox box = pathsBox(piece);
    for (const ModelContours& entry : lower) {
        if (!boxesOverlap(pathsBox(entry.contours), box)) continue;
        subtractPaths(out, entry.contours, out);
        if (!pathsEqual(out, piece)) {
            dropSmallPaths(out, minArea);
            if (out.empty()) return false;
        }
    }
    return true;
}

void SupportAreas::pieceSupportArea(const Paths& piece, const LayerContours& lower, Paths& area) const {
    area.clear();
    Paths u;
    if (!subtractLower(piece, lower, u)) return;
    openArea(u, openRadius, u);
    // Nothing left to support: everything below derives from u and would stay empty.
    if (u.empty()) return;
    Paths s, reach, near;
    subtractPaths(piece, u, s);
    // s is the carried part. Shrinking it first discards contact too narrow to hold anything; the
    // added openRadius then cancels out, leaving a net reach of stepUm. With a step of 200, an
    // overhang of 150 disappears and one of 1000 keeps its outer 800.
    offsetPaths(s, -openRadius, s);
    offsetPaths(s, stepUm + openRadius, reach);
    offsetPaths(s, openRadius + nearGap, near);
    subtractPaths(u, reach, u);
    openArea(u, 2, u);
    Polygons parts;
    unionToPolygons(u, parts);
    for (const Paths& h : parts) {
        Paths far;
        subtractPaths(h, near, far);
        dropSmallPaths(far, minArea);
        // A part lying wholly close to the carried area is kept as it is, or it would get no
        // support.
        if (far.empty()) {
            area.insert(area.end(), h.begin(), h.end());
            continue;
        }
        area.insert(area.end(), far.begin(), far.end());
        // The near part, kept apart from the far part by a margin.
        Paths margin, nearPart;
        // The margin is at least nearGap, so beside a far part the near strip vanishes; it remains
        // only where the far part is further off.
        offsetPaths(far, std::max(halfRing, nearGap), margin);
        subtractPaths(h, margin, nearPart);
        dropSmallPaths(nearPart, minArea);
        area.insert(area.end(), nearPart.begin(), nearPart.end());
    }
}

}  // namespace support
