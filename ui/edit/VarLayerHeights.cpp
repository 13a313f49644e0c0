/*
 * Keeps the process-wide table and its changed flag, and turns the table into percentages, colours
 * and gradient stops. layerPercentAt() interpolates between stops, layerColorAt() maps its result
 * onto the ramp, and layerHeightColumn() asks for one colour per row. layerHeightStops() builds
 * its list from the table directly. These four rely on ascending heights, so a table goes through
 * sortedByHeight() first.
 */
#include "VarLayerHeights.h"

#include <algorithm>
#include <cmath>

namespace {

// Closer stops act as a step rather than a ramp.
constexpr double kStepMm = 0.001;

struct Rgb {
    int r, g, b;
};
constexpr Rgb kRamp[11] = {{180, 0, 0},    {140, 20, 0},   {205, 44, 0},   {251, 85, 4},
                           {246, 151, 24}, {220, 203, 39}, {179, 236, 80}, {104, 248, 146},
                           {66, 227, 190}, {35, 196, 225}, {14, 117, 254}};

}  // namespace

HeightTable& varLayerHeights() {
    static HeightTable table;
    return table;
}

bool& varLayerHeightsChanged() {
    static bool changed = false;
    return changed;
}

QColor layerHeightColor(int index) {
    const Rgb& c = kRamp[std::clamp(index, 0, 10)];
    return QColor(c.r, c.g, c.b);
}

bool fuzzyGreater(float a, float b) { return a > b + 0.005F; }

void loadHeightTable(FloatPairs& out) {
    const HeightTable& table = varLayerHeights();
    out.resize(table.size());
    for (int i = 0; i < table.size(); ++i) out[i] = {static_cast<float>(table[i].x()), static_cast<float>(table[i].y())};
}

bool storeHeightTable(const FloatPairs& table) {
    HeightTable& target = varLayerHeights();
    // Compared before the table is cleared; moving a stop without adding or removing one returns
    // false.
    const bool countChanged = target.size() != static_cast<int>(table.size());
    target.clear();
    for (const auto& [height, percent] : table) target.append(QPointF(height, percent));
    return countChanged;
}

HeightTable sortedByHeight(const HeightTable& table) {
    HeightTable sorted = table;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    return sorted;
}

double layerPercentAt(const HeightTable& sorted, double z, double top) {
    // The first stop strictly above z ends the ramp. With stops (10, 50) and (20, 80) and a top of
    // 30, z = 5 gives 75, z = 15 gives 65 and z = 25 gives 90.
    const auto above = std::find_if(sorted.begin(), sorted.end(), [z](const QPointF& p) { return p.x() > z; });
    QPointF lower;
    QPointF upper;
    // A stop beyond the top is replaced by 100 % at the top; if no stop lies below it either, the
    // whole height is at 100.
    if (above != sorted.end() && fuzzyGreater(above->x(), top)) {
        if (above == sorted.begin()) return 100;
        lower = *(above - 1);
        upper = QPointF(top, 100);
    } else if (above == sorted.end()) {
        lower = sorted.back();
        upper = QPointF(top, 100);
    } else {
        lower = above == sorted.begin() ? QPointF(0, 100) : *(above - 1);
        upper = *above;
    }
    double percent = 0;
    // Avoids dividing by almost nothing. Of two such stops the lower one counts unless it is 100:
    // (10, 100) and (10.0005, 40) give 40.
    if (upper.x() - lower.x() < kStepMm)
        percent = lower.y() == 100 ? upper.y() : lower.y();
    else
        percent = ((z - lower.x()) * upper.y() + (upper.x() - z) * lower.y()) / (upper.x() - lower.x());
    return std::min(percent, 100.0);
}

QColor layerColorAt(const HeightTable& sorted, double z, double top) {
    if (sorted.isEmpty()) return layerHeightColor(10);
    double a = layerPercentAt(sorted, z, top) / 10;
    // clamp() would let a NaN through, and converting it to an index is undefined.
    if (std::isnan(a)) a = 10;
    a = std::clamp(a, 0.0, 10.0);
    const double f = std::floor(a);
    const double c = std::ceil(a);
    // On a whole step c - f is 0 and the blend below would divide by it. At 65 percent, a is 6.5
    // and red becomes the mean of 179 and 104, rounded to 142.
    if (f == c) return layerHeightColor(static_cast<int>(f));
    const QColor low = layerHeightColor(static_cast<int>(f));
    const QColor high = layerHeightColor(static_cast<int>(c));
    const auto blend = [&](int l, int h) { return static_cast<int>(std::lround((l * (c - a) + h * (a - f)) / (c - f))); };
    return QColor(blend(low.red(), high.red()), blend(low.green(), high.green()), blend(low.blue(), high.blue()));
}

QImage layerHeightColumn(const HeightTable& sorted, int rows, double top) {
    // At least one row, since an image of height 0 would be a null image.
    QImage column(1, std::max(rows, 1), QImage::Format_RGB32);
    for (int i = 0; i < column.height(); ++i)
        column.setPixel(0, i, layerColorAt(sorted, static_cast<double>(rows - i) * top / rows, top).rgb());
    return column;
}

FloatPairs layerHeightStops(const HeightTable& sorted, double top) {
    FloatPairs stops;
    if (sorted.isEmpty() || top < kNoTopMm) return stops;
    // The ramp starts at 100 % on the plate: one stop (10, 50) under a top of 40 gives (1, 0),
    // (0.5, 0.25), (1, 1).
    if (sorted.front().x() > 0) stops.emplace_back(1.0F, 0.0F);
    for (const QPointF& p : sorted) {
        if (fuzzyGreater(p.x(), top)) break;
        stops.emplace_back(static_cast<float>(p.y() / 100), static_cast<float>(std::min(p.x() / top, 1.0)));
    }
    if (stops.empty() || stops.back().second < 1) stops.emplace_back(1.0F, 1.0F);
    return stops;
}
