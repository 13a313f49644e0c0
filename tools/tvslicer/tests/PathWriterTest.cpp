// The numbers of a G-code move: fixed decimals without trailing zeros, as the general notation at
// twelve significant digits writes the value rounded to them, exponent and all where it has one.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "PathWriter.h"
#include "base/NumberText.h"

namespace {

std::string moveLine(double x, double y, double z, double feed, double e) {
    std::ostringstream out;
    tvslicer::GcodeWriter(out).move(x, y, z, 0, e, feed, false);
    return out.str();
}

// The value rounded to the decimals, in the general notation at twelve digits, "-0" written "0".
std::string reference(double value, int digits) {
    const double scale = std::pow(10.0, digits);
    const double rounded = std::round(value * scale) / scale;
    return base::formatGeneral(rounded == 0 ? 0.0 : rounded, 12);
}

TEST(GcodeNumbers, RoundedDecimalsWithoutTrailingZeros) {
    struct Row {
        const char* name;
        double x, y, z, feed, e;
        const char* line;
    };
    const Row rows[] = {
        {"whole and half", 12, -0.5, 0.2, 1800, 1.5, "G1 X12 Y-0.5 Z0.2 F1800 E1.5\n"},
        {"rounded up into the integer", 9.9996, -9.9996, 0.0004, 1799.5, 0.000004, "G1 X10 Y-10 Z0 F1800 E0\n"},
        {"leading zeros of the decimals", 0.001, -0.012, 0.05, 60, 0.0001, "G1 X0.001 Y-0.012 Z0.05 F60 E0.0001\n"},
        {"below the notation's fixed range", 1, 1, 1, 1, 0.00004, "G1 X1 Y1 Z1 F1 E4e-05\n"},
        {"tiny negatives are not -0", -0.0004, -0.0001, -0.0, -0.4, -0.000001, "G1 X0 Y0 Z0 F0 E0\n"},
        {"twelve digits", 123.4567, 0, 0, 0, 9999999.999994, "G1 X123.457 Y0 Z0 F0 E9999999.99999\n"},
        {"past twelve digits", 0, 0, 0, 0, 12345678.123456, "G1 X0 Y0 Z0 F0 E12345678.1235\n"},
    };
    for (const Row& row : rows) EXPECT_EQ(moveLine(row.x, row.y, row.z, row.feed, row.e), row.line) << row.name;
}

TEST(GcodeNumbers, AsTheGeneralNotationWritesThemOverEveryScale) {
    std::mt19937_64 random(11);
    for (int k = 0; k < 20000; ++k) {
        // Magnitudes from a millionth to a hundred million, either sign.
        const double magnitude = std::pow(10.0, std::uniform_real_distribution<double>(-6, 8)(random));
        const double v = (random() % 2 ? -1 : 1) * magnitude;
        const std::string expected = "G1 X" + reference(v, 3) + " Y" + reference(-v, 3) + " Z" + reference(v / 7, 3) +
                                     " F" + reference(v, 0) + " E" + reference(v, 5) + "\n";
        ASSERT_EQ(moveLine(v, -v, v / 7, v, v), expected) << v;
    }
}

}  // namespace
