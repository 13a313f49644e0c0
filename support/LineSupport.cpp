/*
 * Fills support areas with vertical columns on a square grid. run first has setRegions unite each
 * model's areas per layer into boxed polygons, because the grid walk takes its bounds and hits
 * from them. At each grid point the layers are scanned upwards to collect column tops, and the
 * model slices below each top then decide where it ends. Columns that receive both a top and a
 * foot become paths. findModelLayer stands apart and needs just the slice data.
 */
#include "LineSupport.h"

#include <cstdio>

#include <boost/geometry.hpp>

#include "BoostPolygon.h"
#include "Polygons.h"

using ClipperLib::IntPoint;
using ClipperLib::Paths;

namespace support {

namespace {

// Starts a column with its top point alone; finishColumns adds the foot, and a path without one is
// never handed out.
SupportPath columnTop(const IntPoint& g, int32_t layer, int32_t modelIndex) {
    SupportPath path;
    path.points.push_back({g.X, g.Y, layer});
    path.normal[2] = -1.0f;
    path.topContact = true;
    path.bottomFoot = true;
    path.modelIndex = modelIndex;
    return path;
}

bool outOfRange(int layer, size_t count, int line) {
    if (layer >= 0 && static_cast<size_t>(layer) < count) return false;
    std::printf("[%s] %i line support outofrange: layer (%i), total (%i)\n", "src\\LineSupport", line, layer,
                static_cast<int>(count));
    return true;
}

}  // namespace

// The first contour is the outline and the others are holes. The box tests come first because they
// spare most points the costlier contour test.
bool insideBoxedPolygon(const IntPoint& point, const BoxedPolygon& polygon) {
    if (polygon.empty()) return false;
    const BoxedContour& outer = polygon.front();
    if (!outer.box.contains(point) || !containsPoint(outer.contour, point)) return false;
    for (size_t h = 1; h < polygon.size(); ++h)
        if (polygon[h].box.contains(point) && containsPoint(polygon[h].contour, point)) return false;
    return true;
}

int LineSupport::run(std::vector<SupportPath>& paths, const AreaStack& areas, ProgressCallback callback, void* user,
                     int from, int to) {
    setRegions(areas);
    // The first tenth of the progress range goes to preparing the regions: 0 to 100 starts the
    // walk at 10.
    const int start = from + (to - from) / 10;
    if (callback) callback(static_cast<unsigned>(start), user);
    walkGrid(paths, callback, user, start, to);
    if (callback) callback(static_cast<unsigned>(to), user);
    return 0;
}

void LineSupport::setRegions(const AreaStack& areas) {
    regions.assign(areas.size(), {});
    for (size_t i = 0; i < areas.size(); ++i) {
        for (const ModelAreas& entry : areas[i]) {
            SliceRegion region;
            region.model = entry.modelIndex;
            Paths all;
            for (const AreaRegion& r : entry.regions) all.insert(all.end(), r.area.begin(), r.area.end());
            Polygons polygons;
            // Uniting the areas of one model lets overlapping ones act as a single shape.
            unionToPolygons(all, polygons);
            for (const Paths& polygon : polygons) {
                BoxedPolygon boxed;
                for (const ClipperLib::Path& c : polygon) boxed.push_back({pathBox(c), c});
                if (!boxed.empty()) region.box.merge(boxed.front().box);
                region.polygons.push_back(std::move(boxed));
            }
            regions[i].push_back(std::move(region));
        }
    }
}

IntBox LineSupport::regionsBox() const {
    IntBox box;
    for (const LayerRegions& layer : regions)
        for (const SliceRegion& region : layer)
            if (!region.polygons.empty()) box.merge(region.box);
    return box;
}

void LineSupport::walkGrid(std::vector<SupportPath>& paths, ProgressCallback callback, void* user, int start, int to) {
    const IntBox bounds = regionsBox();
    if (bounds.minX > bounds.maxX) return;
    const int64_t p = spacing + columnSize;
    if (p <= 0) return;
    // Adding p makes room for at least one point per direction, so nx and ny are never zero in the
    // division below. The remainder is split to centre the grid: an extent of 10000 with p = 3000
    // gives w = 13000, nx = 4 and points at 500, 3500, 6500 and 9500.
    const int64_t w = bounds.maxX - bounds.minX + p, h = bounds.maxY - bounds.minY + p;
    const int64_t nx = w / p, ny = h / p;
    const int64_t firstX = bounds.minX + (w - nx * p) / 2, firstY = bounds.minY + (h - ny * p) / 2;
    const double step = static_cast<double>(to - start) / (4.0 * static_cast<double>(nx) * static_cast<double>(ny));
    double acc = 0;
    int reported = 0;
    // Written on a hit and left alone on a miss, so a run that has just ended still knows its
    // model.
    int32_t modelIndex = -1;
    std::vector<SupportPath> columns;
    for (int64_t y = firstY; y <= bounds.maxY; y += p) {
        for (int64_t x = firstX; x <= bounds.maxX; x += p) {
            const IntPoint g(x, y);
            columns.clear();
            columnTops(g, modelIndex, columns);
            finishColumns(g, columns);
            for (SupportPath& c : columns)
                if (c.points.size() == 2) paths.push_back(std::move(c));
            acc += step;
            if (callback && static_cast<int>(acc) > reported) {
                reported = static_cast<int>(acc);
                callback(static_cast<unsigned>(start + reported), user);
            }
        }
    }
}

// Highest top first: a layer in an area tops a column; a run of layers only near an area tops one
// column in its middle.
void LineSupport::columnTops(const IntPoint& g, int32_t& modelIndex, std::vector<SupportPath>& columns) const {
    // A run of near layers waits until its end is known: layers 10 to 14 top one column at 12 once
    // layer 15 is not near. A layer inside an area discards the run and tops a column itself.
    // Inserting at the front gives the order finishColumns relies on.
    int32_t runFirst = -1, runLast = -1;
    for (int i = 0; i < static_cast<int>(regions.size()); ++i) {
        const bool near = nearRegion(g, i, modelIndex);
        const bool inside = near && insideRegion(g, i, modelIndex);
        if (near && inside) {
            columns.insert(columns.begin(), columnTop(g, i, modelIndex));
            runFirst = runLast = -1;
        } else if (near) {
            if (runFirst < 0) runFirst = i;
            runLast = i;
        } else if (runFirst >= 0) {
            columns.insert(columns.begin(), columnTop(g, (runFirst + runLast) / 2, modelIndex));
            runFirst = runLast = -1;
        }
    }
}

// Searches down from the layer below each top for the nearest model slice and puts the foot there,
// or on layer 0 if there is none.
void LineSupport::finishColumns(const IntPoint& g, std::vector<SupportPath>& columns) const {
    for (SupportPath& column : columns) {
        const int32_t top = column.points[0].layer;
        int32_t found = -1;
        int model = 0;
        for (int32_t n = top - 1; n >= 0 && found < 0; --n)
            if (sliceData->insideRegion(g, n, false, model)) found = n;
        if (found < 0) {
            // This column reaches the platform and passes every lower top.
            column.points.push_back({g.X, g.Y, 0});
            // The remaining, lower columns keep a single point, and walkGrid drops them.
            return;
        }
        // Short columns stay unfinished: with the top at layer 10, a model at layer 7 gets a foot,
        // one at layer 8 does not.
        if (top - found > 2) column.points.push_back({g.X, g.Y, found});
    }
}

bool LineSupport::nearRegion(const IntPoint& g, int layer, int32_t& modelIndex) const {
    if (outOfRange(layer, regions.size(), 157)) return false;
    // Half the side of the test square, which is thus half a column wide: columnSize 2000 gives
    // 500 to each side of the point.
    const int64_t a = columnSize / 4;
    for (const SliceRegion& region : regions[layer]) {
        const IntBox& b = region.box;
        if (g.X < b.minX - a || g.X > b.maxX + a || g.Y < b.minY - a || g.Y > b.maxY + a) continue;
        for (const BoxedPolygon& polygon : region.polygons) {
            if (squareTouches(g, a, polygon)) {
                modelIndex = region.model;
                return true;
            }
        }
    }
    return false;
}

bool LineSupport::squareTouches(const IntPoint& g, int64_t a, const BoxedPolygon& polygon) const {
    if (polygon.empty()) return false;
    const IntBox& b = polygon.front().box;
    if (g.X + a < b.minX || g.X - a > b.maxX || g.Y + a < b.minY || g.Y - a > b.maxY) return false;
    const double x0 = static_cast<double>(g.X - a), x1 = static_cast<double>(g.X + a);
    const double y0 = static_cast<double>(g.Y - a), y1 = static_cast<double>(g.Y + a);
    BgPolygon square;
    square.outer() = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const BgPolygon shape =
        toBoostPolygon(polygon.size(), [&](size_t c) -> const ClipperLib::Path& { return polygon[c].contour; });
    // Touching counts as intersecting, so a square that just meets an edge is near.
    return boost::geometry::intersects(square, shape);
}

bool LineSupport::insideRegion(const IntPoint& g, int layer, int32_t& modelIndex) const {
    if (outOfRange(layer, regions.size(), 119)) return false;
    for (const SliceRegion& region : regions[layer]) {
        if (!region.box.contains(g)) continue;
        for (const BoxedPolygon& polygon : region.polygons) {
            if (insideBoxedPolygon(g, polygon)) {
                modelIndex = region.model;
                return true;
            }
        }
    }
    return false;
}

// The result is both stored in out and returned; out is reset first, so a miss leaves no earlier
// hit behind.
ModelLayer LineSupport::findModelLayer(ModelLayer& out, const IntPoint& point, int32_t layer, bool downward,
                                       int32_t gap) const {
    out = ModelLayer();
    const int32_t count = static_cast<int32_t>(sliceData->regions.size());
    int model = -1;
    if (downward) {
        // With gap 1 a search from layer 20 begins at 19, while one from layer 0 still tests layer
        // 0. A start above the sliced layers is allowed: those layers are passed over until n
        // falls below count.
        for (int32_t n = std::max(0, layer - gap); n >= 0; --n)
            if (n < count && sliceData->insideRegion(point, n, false, model)) return out = {model, n};
    } else {
        for (int32_t n = std::max(0, layer + gap); n < count; ++n)
            if (sliceData->insideRegion(point, n, false, model)) return out = {model, n};
    }
    return out;
}

}  // namespace support
