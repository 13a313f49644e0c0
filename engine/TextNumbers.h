#pragma once
// Strict number texts of preset strings, list texts and the engine parameter file: the whole text
// must be the number, independently of the process locale. Non-finite floats are malformed.
#include <QString>
#include <QStringView>

#include <string_view>

namespace engine {

// An optional sign and decimal digits within the 32-bit range.
bool parseIntText(std::string_view text, int& value);
bool parseIntText(QStringView text, int& value);
// A decimal number (optional sign, fraction and exponent) that is finite in single precision.
bool parseFloatText(std::string_view text, float& value);
bool parseFloatText(QStringView text, float& value);

// The general format with 6 significant digits (like printf "%g"): 0.1, 150, 1e-05, 0.333333.
QString formatFloat(float value);

}  // namespace engine
