#pragma once
// Numbers in files, parsed and printed the same whatever the process locale.
#include <string>
#include <string_view>

namespace base {

// Parses the longest leading decimal number of text (after blanks; an optional sign), as strtof
// does in the C locale; returns the characters consumed, 0 when there is no number (value 0).
size_t parseFloatPrefix(std::string_view text, float& value);
size_t parseDoublePrefix(std::string_view text, double& value);

// Like printf("%.*g"): the stream's default float notation for precision 6.
std::string formatGeneral(double value, int precision = 6);
void appendGeneral(std::string& out, double value, int precision = 6);

}  // namespace base
