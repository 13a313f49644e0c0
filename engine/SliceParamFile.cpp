#include "SliceParamFile.h"

#include <boost/property_tree/ini_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <istream>
#include <locale>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <type_traits>

#include "TextNumbers.h"

namespace {

template <typename T>
void appendValue(std::string& line, const SliceParamInfo& info, T value) {
    if (info.isEnum()) {
        line += sliceParamEnumName(info.kind, static_cast<int>(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        line += value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, float>) {
        line += engine::formatFloat(value).toStdString();
    } else {
        line += std::to_string(value);
    }
}

// The value text as the engine reads it: cut at the first '#', blanks before the cut removed.
std::string_view valueText(const std::string& raw) {
    std::string_view text(raw);
    text = text.substr(0, text.find('#'));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool startsWith(std::string_view text, std::string_view word) { return text.substr(0, word.size()) == word; }

// Leaves field unchanged when the text does not meet the field's rule.
template <typename T>
void parseValue(std::string_view text, const SliceParamInfo& info, T& field) {
    if (info.isEnum()) {
        try {
            field = sliceParamEnumValue(info.kind, std::string(text));
        } catch (const std::out_of_range&) {
        }
    } else if constexpr (std::is_same_v<T, bool>) {
        // Words only: "1" is no bool here (unlike the tree's own get<bool>).
        if (startsWith(text, "true")) field = true;
        else if (startsWith(text, "false")) field = false;
    } else if constexpr (std::is_same_v<T, float>) {
        engine::parseFloatText(text, field);
    } else {
        engine::parseIntText(text, field);
    }
}

// Editors that save UTF-8 may start the file with a byte-order mark; it belongs to no key.
void skipByteOrderMark(std::istream& in) {
    static const char kMark[] = "\xEF\xBB\xBF";
    int matched = 0;
    while (matched < 3 && in.peek() == static_cast<unsigned char>(kMark[matched])) {
        in.get();
        ++matched;
    }
    // Not a whole mark: the bytes go back to the parser as they were.
    if (matched < 3)
        while (matched-- > 0) in.unget();
}
}  // namespace

std::string formatSliceParams(const SliceParams& params) {
    initSliceParamEnums();
    SliceParams clamped = params;
    clampSliceParams(clamped);
    std::string text;
    std::string_view section;
    visitSliceParams(
        [&](const SliceParamInfo& info, auto value) {
            if (section != info.section) {
                section = info.section;
                text += "\n[";
                text += info.section;
                text += "]\n";
            }
            text += info.key;
            text += " = ";
            appendValue(text, info, value);
            text += '\n';
        },
        clamped);
    return text;
}

void writeSliceParams(std::shared_ptr<tvslicer::IVirtualFile> file, const SliceParams& params) {
    const std::string text = formatSliceParams(params);
    file->open(true);
    std::ostream out(file->streamBuf());
    out.exceptions(std::ios::badbit | std::ios::failbit);
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start) + 1;
        out.write(text.data() + start, static_cast<std::streamsize>(end - start));
        out.flush();
        start = end;
    }
    file->close();
}

void readSliceParams(std::istream& in, SliceParams& out) {
    // The parser trims with the stream's locale: keep it the classic one whatever the process uses.
    in.imbue(std::locale::classic());
    skipByteOrderMark(in);
    boost::property_tree::ptree tree;
    boost::property_tree::ini_parser::read_ini(in, tree);

    initSliceParamEnums();
    SliceParams params;
    defaultSliceParams(params);
    visitSliceParams(
        [&tree](const SliceParamInfo& info, auto& field) {
            // A top-level key is looked up only outside every section.
            const boost::property_tree::ptree* node = &tree;
            if (*info.section) {
                const auto section = tree.find(info.section);
                if (section == tree.not_found()) return;
                node = &section->second;
            }
            const auto entry = node->find(info.key);
            if (entry == node->not_found() || !entry->second.empty()) return;
            parseValue(valueText(entry->second.data()), info, field);
        },
        params);
    clampSliceParams(params);
    out = params;
}

void readSliceParams(std::shared_ptr<tvslicer::IVirtualFile> file, SliceParams& out) {
    file->open(false);
    std::istream in(file->streamBuf());
    SliceParams params;
    try {
        readSliceParams(in, params);
    } catch (...) {
        file->close();
        throw;
    }
    file->close();
    out = params;
}
