#pragma once
// The variable layer height table the program edits and slices with: stops of (height above the
// plate in mm, layer height in percent of the profile's base layer height). The layer height is
// 100 % at the plate and at the top of the models and changes linearly between stops. Stops more
// than 0.005 mm above the top are ignored. GUI thread only.
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QVector>

#include <utility>
#include <vector>

// x: height in mm, y: percent.
using HeightTable = QVector<QPointF>;
using FloatPairs = std::vector<std::pair<float, float>>;

// The process-wide table, empty at start; the dialog keeps it sorted by height, a stored profile's
// table arrives as it was stored.
HeightTable& varLayerHeights();
// Set when an edit through the bar changed the table; the expert dialog clears and reads it.
bool& varLayerHeightsChanged();

// The eleven-colour ramp, index i standing for i × 10 percent; indices outside 0..10 are clamped.
QColor layerHeightColor(int index);
// a > b + 0.005: a stop that far above the top no longer counts.
bool fuzzyGreater(float a, float b);
// The table narrowed to floats, in table order.
void loadHeightTable(FloatPairs& out);
// The table becomes the list, in list order; true when the number of points changed.
bool storeHeightTable(const FloatPairs& table);

// A copy sorted by ascending height (stable); what every drawing and every stop list goes through,
// so that a stored unsorted table is shown as the engine will slice it.
HeightTable sortedByHeight(const HeightTable& table);
// The percent at height z for a sorted, non-empty table; never above 100.
double layerPercentAt(const HeightTable& sorted, double z, double top);
// The ramp colour at height z, blended between neighbouring ramp colours; an empty table gives
// colour 10, a percent that is not a number counts as 100.
QColor layerColorAt(const HeightTable& sorted, double z, double top);
// The bar's colours as a picture one pixel wide: row i (0 at the top) shows the colour at
// (rows - i) / rows of the top. Drawn stretched to the bar's width, it costs one colour per row.
QImage layerHeightColumn(const HeightTable& sorted, int rows, double top);
// The scene's stops (ratio, position 0 plate .. 1 top), ascending, for a sorted table. Empty for an
// empty table and when the top is below 0.005 mm (no models: no height to divide by).
FloatPairs layerHeightStops(const HeightTable& sorted, double top);

// Below this top there are no models to colour or mark.
constexpr double kNoTopMm = 0.005;
