/*
 * Parses numbers through one template over std::from_chars, which ignores the locale, and writes
 * the caller's variable only after every check has passed, so a refused text leaves it as it was.
 */
#include "TextNumbers.h"

#include <charconv>
#include <cmath>

#include "base/NumberText.h"

namespace engine {

namespace {

// from_chars takes "-" but no "+"; a text of only a sign, or "+-", stays malformed.
std::string_view stripPlus(std::string_view text) {
    // "+5" goes on as "5", while "+-5" keeps its plus so that from_chars refuses it instead of
    // reading -5.
    if (!text.empty() && text.front() == '+' && (text.size() == 1 || text[1] != '-')) text.remove_prefix(1);
    return text;
}

template <typename T>
bool parseWhole(std::string_view text, T& value) {
    text = stripPlus(text);
    T parsed{};
    const auto r = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // from_chars stops at the first character it can't use: "12a" gives 12 with the pointer on the
    // a, so the end must be reached too.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || text.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        // from_chars accepts "inf" and "nan" as floats.
        if (!std::isfinite(parsed)) return false;
    }
    value = parsed;
    return true;
}

// Characters outside Latin-1 become '?', which no number contains.
QByteArray latin1(QStringView text) { return text.toLatin1(); }

}  // namespace

bool parseIntText(std::string_view text, int& value) { return parseWhole(text, value); }

bool parseIntText(QStringView text, int& value) {
    const QByteArray bytes = latin1(text);
    return parseWhole(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), value);
}

bool parseFloatText(std::string_view text, float& value) { return parseWhole(text, value); }

bool parseFloatText(QStringView text, float& value) {
    const QByteArray bytes = latin1(text);
    return parseWhole(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), value);
}

QString formatFloat(float value) { return QString::fromStdString(base::formatGeneral(static_cast<double>(value))); }

}  // namespace engine
