/*
 * Turns the command line into an Options record and prints such a record back as text.
 * parseOptions walks the arguments as name and value pairs and hands each to parseOption, which
 * picks the parser for that value and writes into the shared record. Errors travel upward as text,
 * an empty string meaning success, and the first one ends the parse. Rules that span several
 * options are checked only after the last pair, since options may come in any order.
 * describeOptions reads the finished record and changes nothing.
 */
#include "Options.h"

#include <cmath>

#include "base/NumberText.h"

namespace tvslicer {
namespace {

// The whole text is one finite number.
bool parseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    const size_t used = base::parseDoublePrefix(text, value);
    // Text left over after the number fails the length test: "12mm" has four characters, of which
    // only two belong to the number. Infinities and NaN are refused too, so later comparisons need
    // not allow for them.
    return used == text.size() && std::isfinite(value);
}

// "a,b,c," with an optional trailing comma.
bool parseList(const std::string& text, std::vector<double>& out) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        double value = 0;
        // An empty item fails here, so "1,,2" is refused, while "1,2," passes because the loop
        // ends once start reaches the end of the text.
        if (!parseNumber(text.substr(start, end - start), value)) return false;
        out.push_back(value);
        start = end + 1;
    }
    return !out.empty();
}

// "h,v;h,v;" with an optional trailing semicolon.
bool parsePairs(const std::string& text, HeightValues& out) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(start, end - start);
        // The first comma parts height from value: "0.5,0.2;3,0.1" gives (0.5, 0.2) and (3, 0.1).
        // A further comma stays in the value's text.
        const size_t comma = item.find(',');
        double h = 0, v = 0;
        if (comma == std::string::npos || !parseNumber(item.substr(0, comma), h) ||
            !parseNumber(item.substr(comma + 1), v))
            return false;
        out.emplace_back(h, v);
        start = end + 1;
    }
    return !out.empty();
}

// Reads three positive numbers joined by 'x'. For "200x150x180" a is 3 and b is 7, which cuts out
// "200", "150" and "180". The numbers go straight into out, so a failure may leave some of them
// changed.
bool parseSize(const std::string& text, Options& out) {
    const size_t a = text.find('x');
    // With no first 'x', b becomes npos as well, and the one test below covers both cases.
    const size_t b = a == std::string::npos ? a : text.find('x', a + 1);
    if (b == std::string::npos) return false;
    return parseNumber(text.substr(0, a), out.sizeX) && parseNumber(text.substr(a + 1, b - a - 1), out.sizeY) &&
           parseNumber(text.substr(b + 1), out.sizeZ) && out.sizeX > 0 && out.sizeY > 0 && out.sizeZ > 0;
}

// An unknown word leaves role as it was.
bool parseRole(const std::string& text, ModelRole& role) {
    if (text == "model") role = ModelRole::Model;
    else if (text == "line-support") role = ModelRole::LineSupport;
    else if (text == "tree-support") role = ModelRole::TreeSupport;
    else if (text == "post-support") role = ModelRole::PostSupport;
    else return false;
    return true;
}

// "file:%1*extruder:%2*type:%3*format:%4": pieces split at '*', each at its first ':'. A path that
// itself holds '*' cannot be told apart, so it is refused by the piece check below.
std::string parseModel(const std::string& text, ModelArg& out) {
    bool file = false, extruder = false, type = false, format = false;
    size_t start = 0;
    // The bound is <= so that a trailing '*', or an empty text, yields one more empty piece, which
    // is refused for lacking ':'. The list parsers use < and let a trailing separator pass.
    while (start <= text.size()) {
        size_t end = text.find('*', start);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(start, end - start);
        const size_t colon = piece.find(':');
        if (colon == std::string::npos) return "model piece without ':' in " + text;
        const std::string key = piece.substr(0, colon), value = piece.substr(colon + 1);
        // Each flag lets its key through once; a repeated key falls to the last branch as a bad
        // piece. Only the first ':' splits, so a path may hold more of them.
        if (key == "file" && !file && !value.empty()) {
            out.path = value;
            file = true;
        } else if (key == "extruder" && !extruder && (value == "0" || value == "1")) {
            out.extruder = value[0] - '0';
            extruder = true;
        } else if (key == "type" && !type && parseRole(value, out.role)) {
            type = true;
        } else if (key == "format" && !format && (value == "tvm" || value == "slc")) {
            out.slc = value == "slc";
            format = true;
        } else {
            return "bad model piece '" + piece + "'";
        }
        start = end + 1;
    }
    // The extruder may be left out and then keeps its default of 0.
    if (!file || !type || !format) return "model without file, type or format: " + text;
    return {};
}

// Applies one option to out. A repeated --config replaces the earlier path, while models, heights
// and pairs are appended to those already read.
std::string parseOption(const std::string& name, const std::string& value, Options& out, bool& outputSeen) {
    if (name == "-G" || name == "-X" || name == "-S") {
        // The three output options share this flag, so -G followed by -S fails just as -G twice
        // does.
        if (outputSeen) return "more than one output option";
        outputSeen = true;
        out.output = name == "-G" ? OutputKind::Gcode : name == "-X" ? OutputKind::X3g : OutputKind::Svg;
        out.outPath = value;
        return value.empty() ? "empty output path" : "";
    }
    if (name == "--config") {
        out.configPath = value;
        return value.empty() ? "empty config path" : "";
    }
    if (name == "--maxsize") return parseSize(value, out) ? "" : "bad --maxsize '" + value + "'";
    if (name == "--model") {
        // Filled apart from out, so a model text that fails halfway adds nothing to the list.
        ModelArg modelArg;
        const std::string error = parseModel(value, modelArg);
        if (error.empty()) out.models.push_back(modelArg);
        return error;
    }
    if (name == "--pause-heights")
        return parseList(value, out.pauseHeights) ? "" : "bad --pause-heights '" + value + "'";
    if (name == "--gradual-heights")
        return parsePairs(value, out.gradualHeights) ? "" : "bad --gradual-heights '" + value + "'";
    if (name == "--reset-tempsR")
        return parsePairs(value, out.resetTempsR) ? "" : "bad --reset-tempsR '" + value + "'";
    if (name == "--reset-tempsL")
        return parsePairs(value, out.resetTempsL) ? "" : "bad --reset-tempsL '" + value + "'";
    if (name == "--material-name") {
        out.materialName = value;
        // Kept beside the name because an empty name is accepted and still counts as given.
        out.hasMaterialName = true;
        return {};
    }
    return "unknown option '" + name + "'";
}

// The words must stay the same as those parseRole accepts, so that the echo shows what was typed.
const char* roleName(ModelRole role) {
    switch (role) {
    case ModelRole::Model: return "model";
    case ModelRole::LineSupport: return "line-support";
    case ModelRole::TreeSupport: return "tree-support";
    case ModelRole::PostSupport: return "post-support";
    }
    return "";
}

// Writes the "h,v;" form that parsePairs reads, closing the last pair with a semicolon too.
std::string joinPairs(const HeightValues& values) {
    std::string text;
    for (const auto& [h, v] : values) text += base::formatGeneral(h) + "," + base::formatGeneral(v) + ";";
    return text;
}

}  // namespace

std::string parseOptions(const std::vector<std::string>& args, Options& out) {
    // The list parsers append, so values from an earlier use of the record must go first.
    out = Options();
    bool outputSeen = false;
    for (size_t i = 0; i < args.size(); i += 2) {
        // With three arguments, i reaches 2 and has no partner. Errors in earlier pairs are
        // reported before this one.
        if (i + 1 >= args.size()) return "option '" + args[i] + "' without value";
        const std::string error = parseOption(args[i], args[i + 1], out, outputSeen);
        if (!error.empty()) return error;
    }
    if (!outputSeen) return "no output option (-G, -X or -S)";
    // An empty path can only mean the option was absent, since parseOption refuses an empty value.
    if (out.configPath.empty()) return "no --config";
    if (out.models.empty()) return "no --model";
    // Svg output stands for a resin run, the other two kinds for filament.
    if (out.output == OutputKind::Svg) {
        for (const ModelArg& m : out.models)
            if (m.role == ModelRole::LineSupport || m.role == ModelRole::TreeSupport)
                return "filament supports in a resin run";
    } else if (out.hasMaterialName) {
        return "--material-name in a filament run";
    }
    // Only the layer height must be above zero; the height at which it starts is not checked here.
    for (const auto& [h, v] : out.gradualHeights)
        if (v <= 0) return "gradual layer height must be positive";
    return {};
}

// Empty lists get no line, but a material name that was given gets one even when it is empty.
std::string describeOptions(const Options& o) {
    std::string text;
    text += std::string("output: ") + (o.output == OutputKind::Gcode ? "gcode " : o.output == OutputKind::X3g ? "x3g " : "svg ") +
            o.outPath + "\n";
    text += "config: " + o.configPath + "\n";
    text += "maxsize: " + base::formatGeneral(o.sizeX) + "x" + base::formatGeneral(o.sizeY) + "x" +
            base::formatGeneral(o.sizeZ) + "\n";
    for (const ModelArg& m : o.models)
        text += "model: " + m.path + " extruder " + std::to_string(m.extruder) + " " + roleName(m.role) + " " +
                (m.slc ? "slc" : "tvm") + "\n";
    if (!o.pauseHeights.empty()) {
        text += "pause-heights:";
        for (double h : o.pauseHeights) text += " " + base::formatGeneral(h);
        text += "\n";
    }
    if (!o.gradualHeights.empty()) text += "gradual-heights: " + joinPairs(o.gradualHeights) + "\n";
    if (!o.resetTempsR.empty()) text += "reset-tempsR: " + joinPairs(o.resetTempsR) + "\n";
    if (!o.resetTempsL.empty()) text += "reset-tempsL: " + joinPairs(o.resetTempsL) + "\n";
    if (o.hasMaterialName) text += "material-name: " + o.materialName + "\n";
    return text;
}

}  // namespace tvslicer
