#include "NumberText.h"

#include <charconv>
#include <limits>

namespace base {

namespace {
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
        // strtof gives +-HUGE_VAL on overflow and 0 on underflow; a huge value stays non-finite.
        const std::string_view digits(text.data() + i, static_cast<size_t>(r.ptr - (text.data() + i)));
        const bool tiny = digits.find_first_of("eE") != std::string_view::npos &&
                          digits[digits.find_first_of("eE") + 1] == '-';
        parsed = tiny ? T(0) : std::numeric_limits<T>::infinity();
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
