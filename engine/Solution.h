#pragma once
// A basic slicing preset: the 13 values of the basic slicing dialog, kept in the settings and the
// catalogue as a text of 13 numbers separated by single blanks.
#include <QString>

struct Solution {
    float layerHeight = 0;   // mm
    float firstHeight = 0;   // mm, first layer
    int shellCnt = 0;
    int topSolidCnt = 0;
    int bottomSolidCnt = 0;
    int infillDensity = 0;     // percent
    int infillPattern = 0;     // 0 line, 1 hexagon, 2 triangle
    int infillCombineCnt = 0;  // layers of sparse infill printed as one
    int baseSpeed = 0;         // mm/s
    int travelSpeed = 0;       // mm/s
    int rightTemp = 0;         // degrees Celsius; in a two-material preset the lower material id's
    int leftTemp = 0;          // degrees Celsius; in a two-material preset the higher material id's
    int platTemp = 0;          // degrees Celsius

    // "0.3 0.3 2 3 3 10 1 1 80 100 220 220 50": floats with 6 significant digits, no trailing blank.
    QString toString() const;
    // The two-material preset of this (the first material's) and other (the second material's):
    // heights, shells, solid layers, density and platform the larger, pattern this one's, combine
    // count and speeds the smaller, rightTemp this one's rightTemp, leftTemp other's rightTemp.
    Solution merge(const Solution& other) const;

    bool operator==(const Solution& o) const;
    bool operator!=(const Solution& o) const { return !(*this == o); }
};

// Strict: exactly 13 blank-separated pieces, each converting (the pattern 0 to 2, no "nan" or
// "inf"). Fields are stored as they convert, so on false the record may be partly overwritten;
// parse into a copy to keep the old preset.
bool parseSolution(const QString& text, Solution& out);
