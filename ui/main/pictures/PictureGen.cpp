// Draws the button pictures of the overlay panels (and the printer pictures) into PNG files and writes the resource file that
// compiles them in as ":/menu-<name><state>". Every picture is painted here, from simple shapes, so
// the program carries no artwork of other origin. Run at build time: PictureGen <output folder>.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <QtMath>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "PrinterPictures.h"

namespace {

// Pictures are drawn large and scaled down by the buttons, which grow with the font size level.
constexpr int kUnit = 96;  // the side of a square button's picture

// The suffix ends both the resource alias and the PNG name, fill colours the background square and
// the open-panel arrow, and glyph is the pen colour of the symbol on top.
struct Look {
    const char* suffix;
    QColor fill;
    QColor glyph;
};

// The states a button can show. "Press" is also the checked picture of the radio-like buttons;
// "Expand" marks a button whose panel is open, with an arrow pointing at the panel.
const Look kNormal{"", QColor(37, 110, 190), Qt::white};
const Look kPress{"Press", QColor(232, 128, 26), Qt::white};
const Look kHover{"Hover", QColor(84, 160, 235), Qt::white};
const Look kDisable{"Disable", QColor(150, 150, 150), QColor(215, 215, 215)};
const Look kExpand{"Expand", QColor(232, 128, 26), Qt::white};

using Glyph = std::function<void(QPainter&)>;  // draws into a 100 x 100 box

// Round caps reach half the pen width past a line's end: at width 7 that is 3.5 units, so glyph
// points need that much room to the edge of the square.
QPen stroke(const QColor& colour, qreal width) { return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// Builds a triangle from its tip; the two back corners lie at distance size, 0.5 radians either
// side of the line back from the tip. The y axis grows downwards, so 0 points right, 90 down and
// -90 up. For tip (50, 16), angle -90 and size 18 the corners are about (58.6, 31.8) and (41.4,
// 31.8), so a shaft ending at y 22 runs into the head. The painter's current pen and brush decide
// whether it is outlined or filled.
void arrowHead(QPainter& p, QPointF tip, qreal angleDeg, qreal size) {
    const qreal a = qDegreesToRadians(angleDeg);
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip - QPointF(std::cos(a - 0.5), std::sin(a - 0.5)) * size);
    head.lineTo(tip - QPointF(std::cos(a + 0.5), std::sin(a + 0.5)) * size);
    head.closeSubpath();
    p.drawPath(head);
}

// A plate on three legs, shared by the "support", "autoSupport" and "clear" glyphs, so a change
// here alters all three.
void pillars(QPainter& p) {
    p.drawRect(QRectF(22, 20, 56, 16));
    p.drawLine(QPointF(30, 40), QPointF(30, 80));
    p.drawLine(QPointF(50, 40), QPointF(50, 80));
    p.drawLine(QPointF(70, 40), QPointF(70, 80));
}

// An X whose arms end `inset` from the edges of the box.
void cross(QPainter& p, qreal inset) {
    // An inset of 24 runs the arms from 24 to 76; a larger inset makes a smaller X.
    p.drawLine(QPointF(inset, inset), QPointF(100 - inset, 100 - inset));
    p.drawLine(QPointF(100 - inset, inset), QPointF(inset, 100 - inset));
}

// One button's glyph with the states it comes in; main writes one PNG and one resource entry for
// each look listed.
struct Picture {
    const char* name;
    // A state left out here gets no file and no resource entry, such as "Disable" for "load".
    std::vector<Look> looks;
    bool wide;  // 56 x 48 like the edit menu's buttons, the extra strip for the open-panel arrow
    Glyph glyph;
};

// The table behind the menu pictures: a new entry needs no change in draw or main. The two lists
// that hold kExpand go with the wide entries, because draw paints the open-panel arrow for wide
// pictures alone. Names must stay unique, since name and suffix together form the file name and a
// repeat would overwrite the earlier picture.
std::vector<Picture> pictures() {
    const std::vector<Look> four{kNormal, kPress, kHover, kDisable};
    const std::vector<Look> three{kNormal, kPress, kHover};
    const std::vector<Look> five{kNormal, kPress, kHover, kExpand, kDisable};
    const std::vector<Look> viewLooks{kNormal, kPress, kHover, kExpand};
    return {
        {"load", three, false,
         [](QPainter& p) {
             p.drawPolyline(QPolygonF({{18, 60}, {18, 82}, {82, 82}, {82, 60}}));
             p.drawLine(QPointF(50, 68), QPointF(50, 22));
             arrowHead(p, {50, 16}, -90, 18);
         }},
        {"support", four, false, pillars},
        {"print", four, false,
         [](QPainter& p) {
             p.drawRect(QRectF(18, 18, 64, 64));
             p.drawLine(QPointF(18, 34), QPointF(82, 34));
             QPainterPath nozzle;
             nozzle.moveTo(40, 34);
             nozzle.lineTo(60, 34);
             nozzle.lineTo(50, 52);
             nozzle.closeSubpath();
             p.drawPath(nozzle);
             p.drawLine(QPointF(30, 70), QPointF(70, 70));
         }},
        {"supportOpt", four, false,
         [](QPainter& p) {
             for (int i = 0; i < 3; ++i) {
                 // The three slider lines lie at y 26, 50 and 74; the middle knob sits at x 62 and
                 // the other two at 36.
                 const qreal y = 26 + i * 24;
                 p.drawLine(QPointF(18, y), QPointF(82, y));
                 p.drawEllipse(QPointF(i == 1 ? 62 : 36, y), 7, 7);
             }
         }},
        {"autoSupport", four, false,
         [](QPainter& p) {
             pillars(p);
             QPainterPath bolt;
             bolt.moveTo(84, 44);
             bolt.lineTo(74, 62);
             bolt.lineTo(84, 62);
             bolt.lineTo(74, 82);
             p.drawPath(bolt);
         }},
        {"clear", four, false,
         [](QPainter& p) {
             pillars(p);
             // The stroke through the pillars comes last, so it lies over them.
             p.drawLine(QPointF(16, 88), QPointF(84, 14));
         }},
        {"back", four, false,
         [](QPainter& p) {
             p.drawLine(QPointF(80, 50), QPointF(28, 50));
             arrowHead(p, {18, 50}, 180, 22);
         }},
        {"addDel", four, false,
         [](QPainter& p) {
             // A plus centred on (32, 34) at the upper left and a minus at the lower right.
             p.drawLine(QPointF(16, 34), QPointF(48, 34));
             p.drawLine(QPointF(32, 18), QPointF(32, 50));
             p.drawLine(QPointF(52, 68), QPointF(84, 68));
         }},
        {"ok", four, false, [](QPainter& p) { p.drawPolyline(QPolygonF({{20, 52}, {42, 74}, {82, 28}})); }},
        {"add", four, false,
         [](QPainter& p) {
             p.drawLine(QPointF(50, 18), QPointF(50, 82));
             p.drawLine(QPointF(18, 50), QPointF(82, 50));
         }},
        {"del", three, false, [](QPainter& p) { cross(p, 24); }},
        {"sel", three, false,
         [](QPainter& p) {
             QPainterPath cursor;
             cursor.moveTo(30, 16);
             cursor.lineTo(30, 78);
             cursor.lineTo(44, 64);
             cursor.lineTo(56, 86);
             cursor.lineTo(64, 82);
             cursor.lineTo(52, 60);
             cursor.lineTo(72, 60);
             cursor.closeSubpath();
             p.drawPath(cursor);
         }},
        {"close", three, false, [](QPainter& p) { cross(p, 30); }},
        {"view", viewLooks, true,
         [](QPainter& p) {
             QPainterPath eye;
             eye.moveTo(14, 50);
             // A quadratic curve gets halfway to its control point: from y 50 towards 14 it peaks
             // at 32, and the lower lid mirrors it at 68. The pupil, from 39 to 61, fits between
             // them.
             eye.quadTo(50, 14, 86, 50);
             eye.quadTo(50, 86, 14, 50);
             p.drawPath(eye);
             p.drawEllipse(QPointF(50, 50), 11, 11);
         }},
        {"move", five, true,
         [](QPainter& p) {
             p.drawLine(QPointF(50, 22), QPointF(50, 78));
             p.drawLine(QPointF(22, 50), QPointF(78, 50));
             arrowHead(p, {50, 14}, -90, 16);
             arrowHead(p, {50, 86}, 90, 16);
             arrowHead(p, {14, 50}, 180, 16);
             arrowHead(p, {86, 50}, 0, 16);
         }},
        {"rotate", five, true,
         [](QPainter& p) {
             // Qt counts arc angles in sixteenths of a degree, counterclockwise from three
             // o'clock. This arc starts at the top and sweeps 270 degrees over the left and the
             // bottom to the right side, leaving the upper right quarter open; the arrow head sits
             // at its starting end.
             p.drawArc(QRectF(20, 20, 60, 60), 90 * 16, 270 * 16);
             arrowHead(p, {58, 20}, 0, 18);
         }},
        {"scale", five, true,
         [](QPainter& p) {
             // The small square shares the lower left corner (16, 84) with the large one, and the
             // arrow runs from it towards the opposite corner.
             p.drawRect(QRectF(16, 52, 32, 32));
             p.drawRect(QRectF(16, 16, 68, 68));
             p.drawLine(QPointF(40, 60), QPointF(70, 30));
             arrowHead(p, {76, 24}, -45, 16);
         }},
        {"cut", five, true,
         [](QPainter& p) {
             p.drawRect(QRectF(26, 20, 48, 60));
             p.drawLine(QPointF(12, 58), QPointF(88, 42));
         }},
        {"extruder", five, true,
         [](QPainter& p) {
             p.drawRect(QRectF(30, 14, 40, 36));
             QPainterPath nozzle;
             nozzle.moveTo(38, 50);
             nozzle.lineTo(62, 50);
             nozzle.lineTo(50, 68);
             nozzle.closeSubpath();
             p.drawPath(nozzle);
             p.drawLine(QPointF(24, 84), QPointF(76, 84));
         }},
    };
}

// Paints the background square in pixels first, then switches to the 100 x 100 box for the glyph.
// The square stays kUnit wide in wide pictures too, so the extra strip on the right is transparent
// unless the look is kExpand.
QImage draw(const Picture& picture, const Look& look) {
    // Multiplying before dividing keeps the integer result exact: 96 * 56 / 48 is 112, which
    // leaves a strip of 16 pixels, whereas 56 / 48 on its own would be 1.
    const int width = picture.wide ? kUnit * 56 / 48 : kUnit;
    QImage image(width, kUnit, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is cleared before anything is painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(look.fill);
    p.drawRoundedRect(QRectF(2, 2, kUnit - 4, kUnit - 4), kUnit / 8.0, kUnit / 8.0);
    // The looks are copies, so the state is recognised by the suffix text. The brush still holds
    // the fill colour and there is no pen, so the arrow comes out solid; it spans x from about
    // 100.5 to 111, clear of the square that ends at 94.
    if (picture.wide && qstrcmp(look.suffix, kExpand.suffix) == 0) {
        // The arrow in the extra strip points at the panel that the open button shows.
        arrowHead(p, {qreal(width - 1), kUnit / 2.0}, 0, kUnit / 8.0);
    }
    // Scaling comes after the square and the arrow, which are given in pixels. From here one unit
    // is 0.96 pixels, and the pen of width 7 draws 6.72 pixels wide.
    p.scale(kUnit / 100.0, kUnit / 100.0);
    p.setPen(stroke(look.glyph, 7));
    p.setBrush(Qt::NoBrush);
    picture.glyph(p);
    p.end();
    return image;
}

}  // namespace

// Returns 2 for a wrong argument count, 1 when the folder or a file cannot be written, and 0 on
// success. The first failure ends the run and leaves the pictures already saved. The resource file
// is collected in memory and written last, so a failed picture means pictures.qrc is not touched.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: PictureGen <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // mkpath also succeeds when the folder is already there, so repeated runs work.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "PictureGen: cannot make %s\n", argv[1]);
        return 1;
    }
    QString qrc;
    QTextStream out(&qrc);
    out << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    for (const Picture& picture : pictures()) {
        for (const Look& look : picture.looks) {
            // For example "load" with kPress gives menu-loadPress, saved as menu-loadPress.png and
            // loaded as ":/menu-loadPress".
            const QString alias = QStringLiteral("menu-%1%2").arg(QLatin1String(picture.name), QLatin1String(look.suffix));
            const QString file = alias + QStringLiteral(".png");
            if (!draw(picture, look).save(QDir(folder).filePath(file), "PNG")) {
                std::fprintf(stderr, "PictureGen: cannot write %s\n", qPrintable(file));
                return 1;
            }
            // The path is a bare file name, which the resource compiler resolves against the
            // folder of the .qrc file, so the pictures and pictures.qrc must stay side by side.
            out << "  <file alias=\"" << alias << "\">" << file << "</file>\n";
        }
    }
    // These come already painted and with their full alias, so no "menu-" prefix or suffix is
    // added.
    for (const NamedPicture& picture : printerPictures()) {
        const QString file = picture.alias + QStringLiteral(".png");
        if (!picture.image.save(QDir(folder).filePath(file), "PNG")) {
            std::fprintf(stderr, "PictureGen: cannot write %s\n", qPrintable(file));
            return 1;
        }
        out << "  <file alias=\"" << picture.alias << "\">" << file << "</file>\n";
    }
    out << "</qresource>\n</RCC>\n";
    out.flush();
    QFile qrcFile(QDir(folder).filePath(QStringLiteral("pictures.qrc")));
    // The write is tried only after a successful open; a negative result from write is its error
    // value.
    if (!qrcFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || qrcFile.write(qrc.toUtf8()) < 0) {
        std::fprintf(stderr, "PictureGen: cannot write pictures.qrc\n");
        return 1;
    }
    return 0;
}
