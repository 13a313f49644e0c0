/*
 * Loads a sliced print job: a 28-byte binary header leads to an XML document, whose print settings
 * and layer outlines fill an SvgxData. readSvgxParams has to run before readSvgxLayers, because it
 * sizes the layer list that the latter fills. Path strings become a flat list of points with the
 * index at which each contour ends. A failure is reported by the return value alone and can leave
 * the data partly filled.
 */
#include "SvgxReader.h"

#include <QDomDocument>
#include <QFile>

#include <cctype>
#include <cstring>
#include <string_view>

#include "base/NumberText.h"

namespace graph {

namespace {

constexpr int HEADER_SIZE = 28;
constexpr int MARKER_SIZE = 16;
constexpr int BODY_OFFSET_AT = 24;
constexpr int DEFAULT_BUILD_IN_LAYERS = 8;

// Reads a number as atof does, then steps over a sign, digits and points and the blanks after them.
float readNumber(std::string_view text, size_t& at) {
    double v = 0;
    base::parseDoublePrefix(text.substr(at), v);
    // Starting at the minus sign of "-1.5 2", this moves on by five characters and leaves the
    // position on the 2.
    if (at < text.size() && text[at] == '-') ++at;
    while (at < text.size() && (std::isdigit(static_cast<unsigned char>(text[at])) || text[at] == '.')) ++at;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    return static_cast<float>(v);
}

bool hasAll(const QDomElement& e, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (!e.hasAttribute(QLatin1String(n))) return false;
    return true;
}

QDomNodeList layerGroups(const QDomDocument& doc) {
    return doc.documentElement().elementsByTagName(QStringLiteral("g"));
}

}  // namespace

int readSvgxFile(const std::string& path, SvgxData& data) {
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray header = file.read(HEADER_SIZE);
    if (header.size() < HEADER_SIZE) return -1;
    const std::string_view marker(header.constData(), strnlen(header.constData(), MARKER_SIZE));
    if (marker.substr(0, 4) != "DLP-") return -1;
    // Unsigned bytes keep values from 0x80 up from being sign-extended. The offset is
    // little-endian: 1C 00 00 00 gives 28, the byte right after the header.
    const auto* b = reinterpret_cast<const unsigned char*>(header.constData()) + BODY_OFFSET_AT;
    const int32_t offset =
        static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    if (!file.seek(offset)) return -1;
    QDomDocument doc;
    if (!doc.setContent(file.readAll())) return -1;
    return readSvgxParams(doc, data) && readSvgxLayers(doc, data) ? 0 : -1;
}

bool readSvgxParams(const QDomDocument& doc, SvgxData& data) {
    const QDomElement params = doc.documentElement().firstChildElement(QStringLiteral("printparams"));
    if (params.isNull() || !hasAll(params, {"layerheight", "layercount"})) return false;
    // Text that is no number gives 0, which passes only if the document has exactly one group. A
    // count of 3 needs four groups: the enclosing one and three layers.
    const int count = params.attribute(QStringLiteral("layercount")).toInt();
    // The groups are counted before the list is sized, so a made-up count allocates nothing.
    if (count < 0 || layerGroups(doc).count() != count + 1) return false;
    data.layerHeight = params.attribute(QStringLiteral("layerheight")).toFloat();
    data.layers.assign(static_cast<size_t>(count), SvgxLayer());
    const QDomElement times = params.firstChildElement(QStringLiteral("projectiontime"));
    if (times.isNull() || !hasAll(times, {"basetime", "attachlayer", "attachtime"})) return false;
    data.baseTime = times.attribute(QStringLiteral("basetime")).toFloat();
    data.attachLayers = times.attribute(QStringLiteral("attachlayer")).toInt();
    data.attachTime = times.attribute(QStringLiteral("attachtime")).toFloat();
    // Only a missing attribute brings the default; one that is present but not a number gives 0.
    data.buildInLayers = times.hasAttribute(QStringLiteral("buildinlayer"))
                             ? times.attribute(QStringLiteral("buildinlayer")).toInt()
                             : DEFAULT_BUILD_IN_LAYERS;
    return true;
}

bool readSvgxLayers(const QDomDocument& doc, SvgxData& data) {
    const QDomNodeList groups = layerGroups(doc);
    // Keeps the index i - 1 below within the list, whatever document and data the caller pairs.
    if (static_cast<size_t>(groups.count()) != data.layers.size() + 1) return false;
    // The first group holds the others; each following one is a layer.
    for (int i = 1; i < groups.count(); ++i) {
        const QDomElement g = groups.item(i).toElement();
        SvgxLayer& layer = data.layers[static_cast<size_t>(i - 1)];
        layer.area = g.attribute(QStringLiteral("area")).toFloat();
        const QDomNodeList children = g.childNodes();
        // Each child node gets an entry, so indexes match the document. A child without a "d"
        // attribute yields no points and a single contour end of 0.
        layer.paths.assign(static_cast<size_t>(children.count()), SvgxPath());
        for (int k = 0; k < children.count(); ++k)
            parseSvgPath(children.item(k).toElement().attribute(QStringLiteral("d")).toLatin1().constData(),
                         layer.paths[static_cast<size_t>(k)]);
    }
    return true;
}

// Appends to the path, so it should arrive empty. Only M has a meaning here, as the start of a
// contour; other letters are skipped and numbers are taken in pairs as x and y. "M0 0 L9 0 M5 5 L6
// 5" gives four points and the ends 2 and 4, each end being one past its contour's last point.
void parseSvgPath(const char* pathData, SvgxPath& path) {
    const std::string_view text(pathData);
    size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == 'M') {
            if (!path.points.empty()) path.contourEnds.push_back(static_cast<int>(path.points.size()));
            ++at;
        } else if (c == '-' || c == '.' || std::isdigit(static_cast<unsigned char>(c))) {
            // The character just tested is one that readNumber steps over, so the loop always
            // advances.
            const float x = readNumber(text, at);
            const float y = readNumber(text, at);
            path.points.emplace_back(x, y);
        } else {
            ++at;
        }
    }
    // No M follows the last contour, so it is closed here.
    path.contourEnds.push_back(static_cast<int>(path.points.size()));
}

}  // namespace graph
