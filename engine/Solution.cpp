/*
 * Converts a basic preset to its one-line text and back, and compares and combines presets.
 * toString() and parseSolution() each list the fields in an array of their own, and the two arrays
 * must keep the same order, or stored texts would load into the wrong fields.
 */
#include "Solution.h"

#include <QVector>

#include <algorithm>

#include "TextNumbers.h"

namespace {
// Two floats and eleven integers. The parse loop derives its bound from this, so it has to change
// together with both arrays.
constexpr int kPieceCount = 13;
constexpr int kMaxInfillPattern = 2;
}  // namespace

QString Solution::toString() const {
    const int ints[] = {shellCnt,    topSolidCnt, bottomSolidCnt, infillDensity, infillPattern, infillCombineCnt,
                        baseSpeed,   travelSpeed, rightTemp,      leftTemp,      platTemp};
    QString text = engine::formatFloat(layerHeight) + QLatin1Char(' ') + engine::formatFloat(firstHeight);
    for (int v : ints) text += QLatin1Char(' ') + QString::number(v);
    return text;
}

// Not symmetric: swapping the two presets changes the pattern and the temperatures. Layer heights
// 0.2 and 0.3 give 0.3, and base speeds 80 and 60 give 60.
Solution Solution::merge(const Solution& other) const {
    Solution m;
    m.layerHeight = std::max(layerHeight, other.layerHeight);
    m.firstHeight = std::max(firstHeight, other.firstHeight);
    m.shellCnt = std::max(shellCnt, other.shellCnt);
    m.topSolidCnt = std::max(topSolidCnt, other.topSolidCnt);
    m.bottomSolidCnt = std::max(bottomSolidCnt, other.bottomSolidCnt);
    m.infillDensity = std::max(infillDensity, other.infillDensity);
    m.infillPattern = infillPattern;
    m.infillCombineCnt = std::min(infillCombineCnt, other.infillCombineCnt);
    m.baseSpeed = std::min(baseSpeed, other.baseSpeed);
    m.travelSpeed = std::min(travelSpeed, other.travelSpeed);
    m.rightTemp = rightTemp;
    // Each input supplies its temperature in rightTemp; the leftTemp of both is ignored.
    m.leftTemp = other.rightTemp;
    m.platTemp = std::max(platTemp, other.platTemp);
    return m;
}

// Floats are compared exactly, so a height of 0.1234567, written as 0.123457, no longer equals the
// original after a round trip through text.
bool Solution::operator==(const Solution& o) const {
    return layerHeight == o.layerHeight && firstHeight == o.firstHeight && shellCnt == o.shellCnt &&
           topSolidCnt == o.topSolidCnt && bottomSolidCnt == o.bottomSolidCnt && infillDensity == o.infillDensity &&
           infillPattern == o.infillPattern && infillCombineCnt == o.infillCombineCnt && baseSpeed == o.baseSpeed &&
           travelSpeed == o.travelSpeed && rightTemp == o.rightTemp && leftTemp == o.leftTemp &&
           platTemp == o.platTemp;
}

bool parseSolution(const QString& text, Solution& out) {
    // Empty pieces are kept, so a doubled or trailing blank raises the count and the text is
    // refused.
    const QVector<QStringRef> pieces = text.splitRef(QLatin1Char(' '));
    if (pieces.size() != kPieceCount) return false;
    if (!engine::parseFloatText(pieces[0], out.layerHeight)) return false;
    if (!engine::parseFloatText(pieces[1], out.firstHeight)) return false;
    int* const ints[] = {&out.shellCnt,   &out.topSolidCnt, &out.bottomSolidCnt, &out.infillDensity,
                         &out.infillPattern, &out.infillCombineCnt, &out.baseSpeed, &out.travelSpeed,
                         &out.rightTemp,  &out.leftTemp,    &out.platTemp};
    for (int i = 0; i < kPieceCount - 2; ++i) {
        int value = 0;
        if (!engine::parseIntText(pieces[i + 2], value)) return false;
        // The pattern is recognised by its address, so the check follows the field if the array is
        // reordered. The other integers get no range check here.
        if (ints[i] == &out.infillPattern && (value < 0 || value > kMaxInfillPattern)) return false;
        *ints[i] = value;
    }
    return true;
}
