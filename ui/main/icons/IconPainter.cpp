// Paints the program's menu icons and its logo into PNG files and writes the resource list that
// compiles them into the program. Run at build time: icons.qrc and the pictures go to the folder
// given as the only argument.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Every picture is drawn on a 32 x 32 grid and stored at twice that, for sharp edges at any size.
constexpr int kGrid = 32;
constexpr int kScale = 2;

const QColor kInk(40, 48, 60);
const QColor kBlue(30, 100, 180);
const QColor kGreen(40, 150, 80);
const QColor kRed(200, 50, 40);
const QColor kYellow(240, 190, 40);
const QColor kPaper(250, 250, 250);

// The width is in grid units: 1.5 becomes 3 pixels in the stored picture.
QPen pen(const QColor& color, double width) { return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// The angle runs clockwise from the right, as y grows downwards, so -90 points up. For the tip
// (16, 2) at -90, back is (0, -1) and side is (1, 0), which puts the base corners at (21, 10) and
// (11, 10). The pen is left off, so a caller that draws lines afterwards must set it again.
void arrowHead(QPainter& p, QPointF tip, double angleDeg, const QColor& color) {
    const double a = angleDeg * M_PI / 180.0;
    const QPointF back(std::cos(a), std::sin(a));
    const QPointF side(-back.y(), back.x());
    const QPolygonF head(QVector<QPointF>{tip, tip - back * 8 + side * 5, tip - back * 8 - side * 5});
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(head);
}

// Shapes painted later lie over the blue body, so the order matters.
void drawSave(QPainter& p) {
    p.setPen(pen(kInk, 1.5));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 3, 3);
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 4, 14, 9));
    p.setBrush(kInk);
    p.drawRect(QRectF(18, 6, 3, 5));
    p.setBrush(kPaper);
    p.drawRect(QRectF(8, 17, 16, 11));
}

void drawLoad(QPainter& p) {
    QPainterPath folder;
    folder.moveTo(3, 9);
    folder.lineTo(12, 9);
    folder.lineTo(14, 12);
    folder.lineTo(29, 12);
    folder.lineTo(29, 27);
    folder.lineTo(3, 27);
    folder.closeSubpath();
    p.setPen(pen(kInk, 1.5));
    p.setBrush(kYellow);
    p.drawPath(folder);
    p.setPen(pen(kGreen, 3));
    // The shaft stops at y = 6, inside the arrow head that spans 2 to 10, so the head hides its
    // round end.
    p.drawLine(QPointF(16, 24), QPointF(16, 6));
    arrowHead(p, QPointF(16, 2), -90, kGreen);
}

// Each bar runs across the whole diameter and makes two opposite teeth, so turns of 45 degrees
// give eight teeth. With outer = 13 the disc has a radius of 10.14 and the hub one of 4.16; the
// hub is painted in the paper colour, not cut out.
void drawGear(QPainter& p, QPointF centre, double outer, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (int i = 0; i < 8; ++i) {
        // Without save and restore the shifts and turns would add up from bar to bar.
        p.save();
        p.translate(centre);
        p.rotate(i * 45.0);
        p.drawRect(QRectF(-outer * 0.18, -outer, outer * 0.36, outer * 2));
        p.restore();
    }
    p.drawEllipse(centre, outer * 0.78, outer * 0.78);
    p.setBrush(kPaper);
    p.drawEllipse(centre, outer * 0.32, outer * 0.32);
}

void drawPref(QPainter& p) { drawGear(p, QPointF(16, 16), 13, kInk); }

// Arc angles are in sixteenths of a degree, counter-clockwise from the right: starting at 120 and
// running 300 degrees ends at 60, which leaves the gap between 60 and 120 at the top for the bar.
void drawQuit(QPainter& p) {
    p.setPen(pen(kRed, 3.5));
    p.setBrush(Qt::NoBrush);
    // An open ring with a bar through its gap.
    p.drawArc(QRectF(5, 6, 22, 22), 120 * 16, 300 * 16);
    p.drawLine(QPointF(16, 3), QPointF(16, 15));
}

void drawTurn(QPainter& p, bool forward) {
    // Mirrors the forward arrow: x becomes 32 - x, so the tip at 28 lands on 4. The painter keeps
    // this transform, so anything drawn with it later is mirrored too.
    if (!forward) {
        p.translate(kGrid, 0);
        p.scale(-1, 1);
    }
    p.setPen(pen(kBlue, 3.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(7, 26);
    path.cubicTo(4, 12, 14, 8, 22, 12);
    p.drawPath(path);
    arrowHead(p, QPointF(28, 15), 25, kBlue);
}

void drawPlug(QPainter& p, bool connected) {
    const QColor color = connected ? kGreen : kRed;
    p.setPen(pen(kInk, 1.5));
    p.setBrush(color);
    p.drawRoundedRect(QRectF(9, 12, 14, 10), 2, 2);
    p.setPen(pen(kInk, 2.5));
    p.drawLine(QPointF(13, 12), QPointF(13, 5));
    p.drawLine(QPointF(19, 12), QPointF(19, 5));
    p.drawLine(QPointF(16, 22), QPointF(16, 29));
    // Drawn last, so that the stroke crosses over the plug.
    if (!connected) {
        p.setPen(pen(kRed, 3));
        p.drawLine(QPointF(4, 4), QPointF(28, 28));
    }
}

void drawPrint(QPainter& p) {
    // A nozzle above the plate with the first layers of a part.
    p.setPen(pen(kInk, 1.5));
    p.setBrush(kInk);
    p.drawPolygon(QPolygonF(QVector<QPointF>{QPointF(11, 3), QPointF(21, 3), QPointF(21, 9), QPointF(17, 14), QPointF(15, 14),
                            QPointF(11, 9)}));
    // The ink outline, still set from above, separates the two blue layers.
    p.setBrush(kBlue);
    p.drawRect(QRectF(9, 18, 14, 3));
    p.drawRect(QRectF(9, 21, 14, 3));
    p.setBrush(kInk);
    p.drawRect(QRectF(3, 25, 26, 3));
}

void drawSliders(QPainter& p) {
    const double knobs[] = {10, 22, 14};
    for (int i = 0; i < 3; ++i) {
        // The rows lie at y = 7, 16 and 25; the line goes first so that the knob covers it.
        const double y = 7 + i * 9;
        p.setPen(pen(kInk, 2.5));
        p.drawLine(QPointF(4, y), QPointF(28, y));
        p.setPen(pen(kInk, 1.5));
        p.setBrush(i == 1 ? kBlue : kYellow);
        p.drawEllipse(QPointF(knobs[i], y), 3.5, 3.5);
    }
}

// The pins sit at 9, 13.7, 18.4 and 23.1 along every side, and the body painted after them covers
// their inner ends.
void drawChip(QPainter& p) {
    p.setPen(pen(kInk, 2));
    for (int i = 0; i < 4; ++i) {
        const double at = 9 + i * 4.7;
        p.drawLine(QPointF(at, 3), QPointF(at, 7));
        p.drawLine(QPointF(at, 25), QPointF(at, 29));
        p.drawLine(QPointF(3, at), QPointF(7, at));
        p.drawLine(QPointF(25, at), QPointF(29, at));
    }
    p.setPen(pen(kInk, 1.5));
    p.setBrush(QColor(90, 100, 110));
    p.drawRoundedRect(QRectF(7, 7, 18, 18), 2, 2);
}

void drawFirmware(QPainter& p) {
    drawChip(p);
    p.setPen(pen(kGreen, 3));
    p.drawLine(QPointF(16, 22), QPointF(16, 14));
    arrowHead(p, QPointF(16, 9), -90, kGreen);
}

void drawBoardPref(QPainter& p) {
    drawChip(p);
    // An outer radius of 7 keeps the gear between 9 and 23, inside the chip body of 7 to 25.
    drawGear(p, QPointF(16, 16), 7, kYellow);
}

void drawLogo(QPainter& p) {
    // Coloured fields between black bars, in the manner of the painter the program is named after.
    p.setPen(Qt::NoPen);
    // Without a pen each rectangle covers exactly its grid cells, with no outline reaching into
    // the next field.
    p.setBrush(kPaper);
    p.drawRect(QRectF(0, 0, kGrid, kGrid));
    p.setBrush(kRed);
    p.drawRect(QRectF(0, 0, 19, 19));
    p.setBrush(kBlue);
    p.drawRect(QRectF(0, 23, 9, 9));
    p.setBrush(kYellow);
    p.drawRect(QRectF(27, 27, 5, 5));
    p.setBrush(Qt::black);
    p.drawRect(QRectF(19, 0, 3, kGrid));
    p.drawRect(QRectF(0, 19, kGrid, 3));
    p.drawRect(QRectF(9, 22, 2, 10));
    p.drawRect(QRectF(22, 25, 10, 2));
}

// The name serves as the resource alias and, with .png added, as the file name.
struct Icon {
    const char* name;
    std::function<void(QPainter&)> draw;
};

}  // namespace

// Returns 2 for a wrong call and 1 when a file cannot be written. The folder must exist already,
// as nothing here creates it. No application object is needed, since only shapes and no text are
// painted.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const Icon icons[] = {
        {"file-save", drawSave},
        {"file-load", drawLoad},
        {"file-pref", drawPref},
        {"file-quit", drawQuit},
        {"edit-undo", [](QPainter& p) { drawTurn(p, false); }},
        {"edit-redo", [](QPainter& p) { drawTurn(p, true); }},
        {"print-connect", [](QPainter& p) { drawPlug(p, true); }},
        {"print-disconnect", [](QPainter& p) { drawPlug(p, false); }},
        {"print-print", drawPrint},
        {"tools-ctrlPanel", drawSliders},
        {"tools-updateFirmware", drawFirmware},
        {"tools-onBoardPref", drawBoardPref},
        {"logo", drawLogo},
    };
    QString list = QStringLiteral("<RCC>\n  <qresource prefix=\"/\">\n");
    for (const Icon& icon : icons) {
        QImage image(kGrid * kScale, kGrid * kScale, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels until it is filled.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(kScale, kScale);
        icon.draw(painter);
        painter.end();
        const QString file = QStringLiteral("%1.png").arg(QLatin1String(icon.name));
        if (!image.save(folder + QLatin1Char('/') + file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        // With the prefix "/" the alias gives a resource path without an extension, such as
        // :/file-save.
        list += QStringLiteral("    <file alias=\"%1\">%2</file>\n").arg(QLatin1String(icon.name), file);
    }
    list += QStringLiteral("  </qresource>\n</RCC>\n");
    // Written last, so a run that fails on a picture leaves the list untouched.
    QFile qrc(folder + QStringLiteral("/icons.qrc"));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
    qrc.write(list.toUtf8());
    return qrc.error() == QFile::NoError ? 0 : 1;
}
