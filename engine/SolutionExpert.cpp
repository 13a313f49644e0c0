/*
 * Converts the expert record to and from a single line of blank-separated tokens, and lists to and
 * from their own text. visitSolutionExpert supplies the fields for writing, parsing and comparing,
 * so its order is the order of the tokens. Lists have two readers: the parse functions throw on
 * bad input, which parseToken turns into false, while the load functions never report an error and
 * fall back to an empty list.
 */
#include "SolutionExpert.h"

#include <stdexcept>
#include <type_traits>

#include "TextNumbers.h"

namespace {

float listNumber(QStringView part) {
    float value = 0;
    if (!engine::parseFloatText(part, value)) throw std::invalid_argument("bad number in list");
    return value;
}

// Pieces of text between separators, empty ones included.
QVector<QStringRef> splitAt(const QString& text, char separator) { return text.splitRef(QLatin1Char(separator)); }

// List tokens use only commas and semicolons as separators, which keeps them in one piece when the
// line is split at blanks. An empty list becomes an empty token.
template <typename T>
QString token(const T& value) {
    if constexpr (std::is_same_v<T, bool>) return QLatin1String(value ? "1" : "0");
    else if constexpr (std::is_same_v<T, float>) return engine::formatFloat(value);
    else if constexpr (std::is_same_v<T, int>) return QString::number(value);
    else if constexpr (std::is_same_v<T, FloatList>) return formatFloatList(value);
    else return formatPairList(value);
}

// Converts one token into field; false leaves the field unchanged (a list may be partly filled).
template <typename T>
bool parseToken(QStringView piece, const ExpertFieldInfo& info, T& field) {
    // A bool accepts any integer: "2" reads as true and is written back as "1".
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int>) {
        int value = 0;
        if (!engine::parseIntText(piece, value)) return false;
        if constexpr (std::is_same_v<T, bool>) {
            field = value != 0;
        } else {
            // maxChoice is the inclusive upper limit, so with a limit of 2 the values 0, 1 and 2
            // pass.
            if (value < 0 || value > info.maxChoice) return false;
            field = value;
        }
        return true;
    } else if constexpr (std::is_same_v<T, float>) {
        return engine::parseFloatText(piece, field);
    } else {
        try {
            if constexpr (std::is_same_v<T, FloatList>) parseFloatList(piece, field);
            else parsePairList(piece, field);
        } catch (const std::invalid_argument&) {
            return false;
        }
        return true;
    }
}

}  // namespace

QString SolutionExpert::toString() const {
    QString text;
    visitSolutionExpert(
        [&text](const ExpertFieldInfo&, const auto& field) {
            text += token(field);
            text += QLatin1Char(' ');
        },
        *this);
    // Removes just the blank after the last token; trimming instead would also lose an empty list
    // at the end and make the piece count wrong.
    text.chop(1);
    return text;
}

bool SolutionExpert::operator==(const SolutionExpert& o) const {
    // The visitor runs through all fields, so the flag remembers a difference and skips the later
    // comparisons.
    bool equal = true;
    visitSolutionExpert([&equal](const ExpertFieldInfo&, const auto& a, const auto& b) { equal = equal && a == b; },
                        *this, o);
    return equal;
}

bool parseSolutionExpert(const QString& text, SolutionExpert& out) {
    const QVector<QStringRef> pieces = splitAt(text, ' ');
    // Empty pieces count too, as they stand for empty lists.
    if (pieces.size() != kSolutionExpertFieldCount) return false;
    int index = 0;
    bool ok = true;
    visitSolutionExpert(
        [&](const ExpertFieldInfo& info, auto& field) {
            // After the first failure the remaining fields are left alone, but those already
            // converted keep their new values.
            if (ok) ok = parseToken(QStringView(pieces[index++]), info, field);
        },
        out);
    return ok;
}

QString formatFloatList(const FloatList& list) {
    QString text;
    // Each number is followed by a comma, so 0.2 and 0.3 give "0.2,0.3,"; the readers skip the
    // empty piece this leaves at the end.
    for (float v : list) text += engine::formatFloat(v) + QLatin1Char(',');
    return text;
}

QString formatPairList(const PairList& list) {
    QString text;
    // The rows (1, 2) and (3, 4) give "1,2;3,4;".
    for (const auto& row : list)
        text += engine::formatFloat(row.first) + QLatin1Char(',') + engine::formatFloat(row.second) + QLatin1Char(';');
    return text;
}

void parseFloatList(QStringView token, FloatList& list) {
    list.clear();
    // The parts are references into this string, so it needs a name that outlives the loop.
    const QString text = token.toString();
    for (const QStringRef& part : splitAt(text, ','))
        if (!part.isEmpty()) list.append(listNumber(part));
}

void parsePairList(QStringView token, PairList& list) {
    list.clear();
    const QString text = token.toString();
    for (const QStringRef& row : splitAt(text, ';')) {
        if (row.isEmpty()) continue;
        const QVector<QStringRef> items = row.split(QLatin1Char(','));
        // Both "1" and "1,2,3" are refused as rows; rows before the bad one stay in the list.
        if (items.size() != 2) throw std::invalid_argument("a list row needs two numbers");
        list.append({listNumber(items[0]), listNumber(items[1])});
    }
}

FloatList loadFloatList(const QString& text) {
    FloatList list;
    float value = 0;
    for (const QStringRef& part : splitAt(text, ',')) {
        if (part.isEmpty()) continue;
        // One bad number discards the whole list: "1,x,3" gives an empty list, not 1 and 3.
        if (!engine::parseFloatText(part, value)) return {};
        list.append(value);
    }
    return list;
}

PairList loadPairList(const QString& text) {
    PairList list;
    float x = 0;
    float y = 0;
    for (const QStringRef& row : splitAt(text, ';')) {
        const QVector<QStringRef> items = row.split(QLatin1Char(','));
        // Skips the empty piece after the last semicolon as well as rows of the wrong length:
        // "1,2;3;4,5;" keeps (1, 2) and (4, 5). A pair with an unreadable number empties the
        // result instead.
        if (items.size() != 2) continue;
        if (!engine::parseFloatText(items[0], x) || !engine::parseFloatText(items[1], y)) return {};
        list.append({x, y});
    }
    return list;
}
