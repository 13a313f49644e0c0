#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace base {

namespace {

// Whether a decimal number out of a type's range (digits, maybe a point, maybe an exponent; no
// sign) is too small rather than too large: the power of ten of its first non-zero digit plus its
// exponent is negative. The digits alone can decide ("0.000...1" has no exponent at all).
bool belowOne(std::string_view number) {
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    constexpr long long kFar = 1000000000;  // any power beyond this is out of every range
    long long power = 0;
    bool found = false;
    size_t i = 0;
    for (; i < number.size() && isDigit(number[i]); ++i)
        if (found || number[i] != '0') {
            if (found) power = std::min(power + 1, kFar);
            found = true;
        }
    if (i < number.size() && number[i] == '.')
        for (++i; i < number.size() && isDigit(number[i]); ++i)
            if (!found) {
                power = std::max(power - 1, -kFar);
                found = number[i] != '0';
            }
    long long exponent = 0;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
        for (; i < number.size() && isDigit(number[i]); ++i) exponent = std::min(exponent * 10 + (number[i] - '0'), kFar);
        if (negative) exponent = -exponent;
    }
    return power + exponent < 0;
}

template <typename T>
size_t parsePrefix(std::string_view text, T& value) {
    value = 0;
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n' ||
                               text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // from_chars takes no sign of its own beyond '-', and no "+": strip it and apply it here.
    if (i < text.size() && text[i] == '-') return 0;
    T parsed{};
    const auto r = std::from_chars(text.data() + i, text.data() + text.size(), parsed);
    if (r.ec == std::errc::invalid_argument) return 0;
    if (r.ec == std::errc::result_out_of_range) {
        // strtof gives 0 on underflow and +-HUGE_VAL on overflow: only a huge value is non-finite.
        const std::string_view number(text.data() + i, static_cast<size_t>(r.ptr - (text.data() + i)));
        parsed = belowOne(number) ? T(0) : std::numeric_limits<T>::infinity();
    }
    value = negative ? -parsed : parsed;
    return static_cast<size_t>(r.ptr - text.data());
}
}  // namespace

size_t parseFloatPrefix(std::string_view text, float& value) { return parsePrefix(text, value); }
size_t parseDoublePrefix(std::string_view text, double& value) { return parsePrefix(text, value); }

void appendGeneral(std::string& out, double value, int precision) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    out.append(buffer, r.ptr);
}

std::string formatGeneral(double value, int precision) {
    std::string s;
    appendGeneral(s, value, precision);
    return s;
}

}  // namespace base
