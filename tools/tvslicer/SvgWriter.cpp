/*
 * Streams one SVG document straight to the output: begin writes the opening tag and print
 * parameters, layer adds one group a call, and end closes the root element. They must be called in
 * that order, with the layer count known beforehand, since nothing already written is revised.
 */
#include "SvgWriter.h"

#include <cstdio>

#include "LayerSlicer.h"
#include "base/NumberText.h"

namespace tvslicer {
namespace {

// Fixed decimals: the resin reader takes neither exponents nor commas.
std::string fixed(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// Looks at each input character once, so the ampersand of an entity just added is not escaped
// again: "a<b" becomes "a&lt;b".
std::string escapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

void SvgWriter::begin(size_t layerCount, double widthMm, double depthMm, const std::string& material) {
    out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << fixed(widthMm) << "mm\" height=\""
         << fixed(depthMm) << "mm\">\n"
         << "<printparams layerheight=\"" << base::formatGeneral(p_.layerHeight) << "\" layercount=\"" << layerCount
         << "\" material=\"" << escapeXml(material) << "\">"
         << "<projectiontime basetime=\"" << base::formatGeneral(p_.svg.baseTime) << "\" attachlayer=\""
         << p_.svg.attachLayer << "\" attachtime=\"" << base::formatGeneral(p_.svg.attachTime) << "\" buildinlayer=\""
         << p_.svg.gradualTimeLayer << "\"/></printparams>\n"
         << "<g id=\"plate\"/>\n";
}

void SvgWriter::layer(const ClipperLib::Paths& area) {
    double mm2 = 0;
    std::string d;
    for (const ClipperLib::Path& loop : area) {
        // Clipper's area is signed by winding, so holes wound against their outline subtract: a 20
        // mm square round an 8 mm hole gives 400 - 64 = 336.
        mm2 += ClipperLib::Area(loop) / (kMicrons * kMicrons);
        for (size_t k = 0; k < loop.size(); ++k)
            d += (k == 0 ? "M " : " L ") + fixed(toMm(loop[k].X)) + " " + fixed(toMm(loop[k].Y));
        d += " Z ";
    }
    // An empty layer still writes its group and takes a number, which keeps the ids in step with
    // the layers.
    out_ << "<g id=\"layer" << index_++ << "\" area=\"" << fixed(mm2) << "\">";
    if (!d.empty()) out_ << "<path fill-rule=\"evenodd\" d=\"" << d << "\"/>";
    out_ << "</g>\n";
}

void SvgWriter::end() { out_ << "</svg>\n"; }

}  // namespace tvslicer
