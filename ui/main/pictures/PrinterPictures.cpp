/*
 * Paints the printer pictures in memory and returns them with their aliases; saving them is left
 * to the caller. printerPictures walks small tables of names, tones and sizes, and hands each row
 * to a painting function that makes its own transparent canvas. The line drawing of a printer is
 * shared: statusMachine and ctrlMachine first scale the painter to a 100 x 100 box and set pen and
 * brush, then call machine. Print controls and jog arrows are painted directly in pixels instead.
 */
#include "PrinterPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>
#include <functional>
#include <tuple>
#include <utility>

namespace {

// The suffix ends the alias, fill colours the ground or the arrow's body, and line colours the
// strokes, or the solid glyph of a print control.
struct Tone {
    const char* suffix;
    QColor fill;
    QColor line;
};

QPen stroke(const QColor& colour, qreal width) { return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// The three ways a machine is built, as its drawing shows it.
enum class Frame { Box, Gantry, TallBox };

// The few traits that tell the drawings apart; machine derives its coordinates from frame and
// twoNozzles.
struct Model {
    // The key that model() looks up; it must match the names listed in printerPictures.
    const char* name;
    Frame frame;
    bool twoNozzles;
};

// The first entry doubles as the result for an unknown name, so reordering the table changes that
// fallback.
const Model kModels[] = {
    {"brisco3", Frame::Box, false},     {"halvex3", Frame::Box, true},   {"halvexPro", Frame::TallBox, true},
    {"volent", Frame::Gantry, false},   {"ostrel", Frame::Gantry, true}, {"ostrel2", Frame::TallBox, false},
    {"tarsel", Frame::Gantry, false},   {"quenby", Frame::Box, false},   {"quenby2", Frame::TallBox, true},
};

// A printer in a 100 x 100 box, drawn with the painter's pen.
void machine(QPainter& p, const Model& m) {
    // The foot stays at y 86, so a TallBox is 78 units high and the other two frames 68.
    const qreal top = m.frame == Frame::TallBox ? 8 : 18;
    if (m.frame == Frame::Gantry) {
        p.drawLine(QPointF(18, 86), QPointF(18, top));
        p.drawLine(QPointF(82, 86), QPointF(82, top));
        p.drawLine(QPointF(18, top), QPointF(82, top));
        p.drawLine(QPointF(10, 86), QPointF(90, 86));
    } else {
        p.drawRoundedRect(QRectF(12, top, 76, 86 - top), 6, 6);
        p.drawLine(QPointF(12, 76), QPointF(88, 76));
    }
    // The rail and the heads hang from the top edge: the rail is at y 22 in a TallBox and 32
    // otherwise, and the nozzle tips 12 lower, well above the platform at 66.
    const qreal rail = top + 14;
    p.drawLine(QPointF(22, rail), QPointF(78, rail));
    const int nozzles = m.twoNozzles ? 2 : 1;
    for (int i = 0; i < nozzles; ++i) {
        // A single head is centred at 50; two sit at 40 and 60, each 12 wide, which leaves a gap
        // of 8.
        const qreal x = nozzles == 1 ? 50 : 40 + 20 * i;
        QPainterPath head;
        head.moveTo(x - 6, rail);
        head.lineTo(x + 6, rail);
        head.lineTo(x, rail + 12);
        head.closeSubpath();
        p.drawPath(head);
    }
    p.drawLine(QPointF(28, 66), QPointF(72, 66));  // the platform
}

// A new QImage holds uninitialised pixels; the transparent fill keeps whatever the shapes do not
// cover clear.
QImage canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The status button: the connected model on a rounded square; disconnected it is grey and struck.
QImage statusMachine(const Model& m, const Tone& tone, bool struck) {
    QImage image = canvas(96, 96);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(tone.fill);
    p.drawRoundedRect(QRectF(2, 2, 92, 92), 12, 12);
    // The ground was laid in pixels; from here the 100 x 100 box of machine maps onto the 96 pixel
    // canvas.
    p.scale(0.96, 0.96);
    p.setPen(stroke(tone.line, 6));
    p.setBrush(Qt::NoBrush);
    machine(p, m);
    // Struck after the machine so that the red line lies over it.
    if (struck) {
        p.setPen(stroke(QColor(200, 40, 40), 8));
        p.drawLine(QPointF(14, 90), QPointF(90, 14));
    }
    return image;
}

// The print controls: a round button with the glyph of pause, continue or abort.
QImage printControl(const std::function<void(QPainter&)>& glyph, const Tone& tone) {
    // The glyph works in the pixels of this 64 x 64 canvas, centred on (32, 32), not in a 100 x
    // 100 box. With no pen set, its shapes are solid in the line colour.
    QImage image = canvas(64, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(tone.fill);
    p.drawEllipse(QRectF(2, 2, 60, 60));
    p.setBrush(tone.line);
    glyph(p);
    return image;
}

// A jog arrow of a given size pointing along (dx, dy); Y arrows lean, as depth does in the drawing.
QImage jogArrow(int width, int height, qreal dx, qreal dy, const Tone& tone) {
    QImage image = canvas(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width / 2.0, height / 2.0);
    // Half the width of the arrow head, and also its length along the arrow. A 78 x 78 arrow
    // pointing right has half and reach both 35.1, so its tip is at x 74.1, its neck at 39 and its
    // tail at 3.9.
    const qreal half = std::min(width, height) * 0.45;
    // Half the extent along the direction, less a tenth as margin for the outline. For 48 x 112
    // and (0.25, -1) it is about 50.7, which puts the tip near (36.3, 6.8).
    const qreal reach = std::hypot(dx * width, dy * height) / 2 * 0.9;
    // The direction must not be (0, 0), as the next step divides by its length.
    const qreal length = std::hypot(dx, dy);
    const QPointF dir(dx / length, dy / length);
    // The direction turned a quarter; the outline goes up one side of the arrow and back down the
    // other by adding and then subtracting it.
    const QPointF normal(-dir.y(), dir.x());
    const QPointF tip = centre + dir * reach;
    const QPointF tail = centre - dir * reach;
    const QPointF neck = tip - dir * half;
    QPainterPath arrow;
    arrow.moveTo(tip);
    arrow.lineTo(neck + normal * half);
    arrow.lineTo(neck + normal * half * 0.45);
    arrow.lineTo(tail + normal * half * 0.45);
    arrow.lineTo(tail - normal * half * 0.45);
    arrow.lineTo(neck - normal * half * 0.45);
    arrow.lineTo(neck - normal * half);
    arrow.closeSubpath();
    p.setPen(stroke(tone.line, 2));
    p.setBrush(tone.fill);
    p.drawPath(arrow);
    return image;
}

// The control panel's drawing of a model, on a light ground, at the size of its largest level.
QImage ctrlMachine(const Model& m, int width, int height) {
    QImage image = canvas(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 240, 246));
    p.drawRoundedRect(QRectF(1, 1, width - 2, height - 2), 10, 10);
    // The drawing keeps its proportions in a centred square of the shorter side: 432 x 296 gives a
    // side of 296, a shift of 68 to the right and a scale of 2.96.
    const qreal side = std::min(width, height);
    // Shifting before scaling keeps the offset in pixels.
    p.translate((width - side) / 2.0, (height - side) / 2.0);
    p.scale(side / 100.0, side / 100.0);
    p.setPen(stroke(QColor(70, 80, 100), 2.5));
    p.setBrush(Qt::NoBrush);
    machine(p, m);
    return image;
}

// Names are compared by their text. The reference points into the static table, so it stays valid;
// an unknown name yields the first model rather than an error.
const Model& model(const char* name) {
    for (const Model& m : kModels)
        if (qstrcmp(m.name, name) == 0) return m;
    return kModels[0];
}

}  // namespace

// Returns 63 pictures: 28 status machines, 9 print controls, 18 jog arrows and 8 machine drawings.
// Aliases must stay unique, because the caller uses them as file names.
std::vector<NamedPicture> printerPictures() {
    std::vector<NamedPicture> out;
    const Tone connect{"Connect", QColor(37, 110, 190), Qt::white};
    const Tone press{"ConnectPress", QColor(232, 128, 26), Qt::white};
    const Tone hover{"ConnectHover", QColor(84, 160, 235), Qt::white};
    const Tone disconnect{"Disconnect", QColor(150, 150, 150), QColor(225, 225, 225)};
    // An alias reads like status-volentConnectPress. The Disconnect tone, recognised by its
    // suffix, is the one drawn with the strike.
    for (const char* stem : {"brisco3", "halvex3", "halvexPro", "volent", "tarsel", "quenby", "quenby2"}) {
        for (const Tone& tone : {connect, press, hover, disconnect})
            out.push_back({QStringLiteral("status-%1%2").arg(QLatin1String(stem), QLatin1String(tone.suffix)),
                           statusMachine(model(stem), tone, qstrcmp(tone.suffix, disconnect.suffix) == 0)});
    }

    // The white line colour fills the glyph, since printControl paints without a pen.
    const Tone controlTones[] = {{"", QColor(37, 110, 190), Qt::white},
                                 {"Press", QColor(232, 128, 26), Qt::white},
                                 {"Hover", QColor(84, 160, 235), Qt::white}};
    const std::pair<const char*, std::function<void(QPainter&)>> controls[] = {
        {"pause", [](QPainter& p) {
             p.drawRect(QRectF(20, 18, 9, 28));
             p.drawRect(QRectF(35, 18, 9, 28));
         }},
        {"continue", [](QPainter& p) { p.drawPolygon(QPolygonF({{24, 16}, {48, 32}, {24, 48}})); }},
        {"abort", [](QPainter& p) { p.drawRect(QRectF(20, 20, 24, 24)); }},
    };
    for (const auto& [name, glyph] : controls)
        for (const Tone& tone : controlTones)
            out.push_back({QStringLiteral("status-%1%2").arg(QLatin1String(name), QLatin1String(tone.suffix)),
                           printControl(glyph, tone)});

    // Jog arrows at the largest level's sizes; the buttons scale them down.
    struct Jog {
        const char* name;
        int width, height;
        // The direction with y growing downwards, so -1 points up. Its size relative to width and
        // height also sets how far the arrow reaches, so the pair is not normalised here.
        qreal dx, dy;
    };
    const Jog jogs[] = {{"xInc", 78, 78, 1, 0},   {"xDec", 78, 78, -1, 0},  {"yInc", 48, 112, 0.25, -1},
                        {"yDec", 58, 110, -0.25, 1}, {"zInc", 70, 98, 0, -1}, {"zDec", 70, 102, 0, 1}};
    // The alpha of 230 lets a little of the background show through the resting arrow; the other
    // two tones are opaque.
    const Tone jogTones[] = {{"", QColor(250, 250, 250, 230), QColor(60, 70, 90)},
                             {"Press", QColor(232, 128, 26), QColor(120, 60, 10)},
                             {"Hover", QColor(84, 160, 235), QColor(30, 70, 120)}};
    for (const Jog& jog : jogs)
        for (const Tone& tone : jogTones)
            out.push_back({QStringLiteral("ctrl-%1%2").arg(QLatin1String(jog.name), QLatin1String(tone.suffix)),
                           jogArrow(jog.width, jog.height, jog.dx, jog.dy, tone)});

    // Each row is a model name with the width and height of its picture in pixels.
    const std::tuple<const char*, int, int> drawings[] = {
        {"volent", 432, 296}, {"ostrel", 432, 296}, {"tarsel", 362, 296}, {"brisco3", 362, 296},
        {"quenby", 362, 296}, {"quenby2", 362, 296}, {"halvex3", 362, 296}, {"ostrel2", 346, 380}};
    for (const auto& [name, width, height] : drawings)
        out.push_back({QStringLiteral("ctrl-%1").arg(QLatin1String(name)), ctrlMachine(model(name), width, height)});
    return out;
}
