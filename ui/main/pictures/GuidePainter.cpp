// Paints the pictures of the three guide pages, one set per language, into the folder given as the
// only argument: <page>_<language>.png. Each picture is a speech bubble whose pointer reaches for
// the part of the window that its page explains, with a small sketch of that part and a few lines
// of text in the page's language. Run at build time, on the offscreen platform, since text needs a
// font database.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

const QColor kPaper(250, 252, 255, 240);
const QColor kEdge(48, 128, 200);
const QColor kInk(30, 40, 55);
const QColor kButton(37, 110, 190);
const QColor kAccent(232, 128, 26);

// Where a bubble's pointer sits. The page layouts place the pictures so that the pointer ends
// next to what the page explains: page 1 at the left edge, page 2 at the top centre, page 3 at the
// top, 116 pixels from the left (the page starts that far left of the last menu title's centre).
enum class Pointer { Left, TopCentre, TopAt116 };

struct Page {
    int number;
    QSize size;
    Pointer pointer;
    // The free area of the bubble, inside the pointer's strip and the border.
    QRect body;
};

struct Words {
    const char* language;
    const char* title[3];
    const char* lines[3];
};

// Line breaks are chosen by hand so that the text stays clear of the close button (top right) and
// of the Continue button (bottom right).
const Words kWords[] = {
    {"en_US",
     {"Edit your models", "Load, support, print", "Everything else"},
     {"The buttons on the left view,\nmove, rotate, scale and cut\nthe picked models.",
      "Load a model, let supports\ngrow under it and print it\nwith the buttons above.",
      "Preferences, printer tools\nand this guide are in\nthe menus."}},
    {"de_DE",
     {"Modelle bearbeiten", "Laden, st\u00fctzen, drucken", "Alles Weitere"},
     {"Die Kn\u00f6pfe links zeigen,\nverschieben, drehen, skalieren\nund schneiden die Modelle.",
      "Modell laden, St\u00fctzen\nerzeugen und drucken mit\nden Kn\u00f6pfen oben.",
      "Einstellungen, Drucker-\nwerkzeuge und diese Hilfe\nstehen in den Men\u00fcs."}},
};

const Page kPages[] = {
    {1, {320, 200}, Pointer::Left, QRect(24, 8, 288, 184)},
    {2, {320, 210}, Pointer::TopCentre, QRect(8, 32, 304, 170)},
    {3, {300, 200}, Pointer::TopAt116, QRect(8, 24, 284, 168)},
};

QPainterPath bubble(const Page& page) {
    const QRectF r = QRectF(page.body).adjusted(-4, -4, 4, 4);
    QPainterPath path;
    path.addRoundedRect(r, 14, 14);
    QPainterPath tip;
    switch (page.pointer) {
        case Pointer::Left:
            tip.moveTo(r.left() + 1, r.center().y() - 16);
            tip.lineTo(2, r.center().y());
            tip.lineTo(r.left() + 1, r.center().y() + 16);
            break;
        case Pointer::TopCentre:
            tip.moveTo(r.center().x() - 18, r.top() + 1);
            tip.lineTo(r.center().x(), 2);
            tip.lineTo(r.center().x() + 18, r.top() + 1);
            break;
        case Pointer::TopAt116:
            tip.moveTo(116 - 14, r.top() + 1);
            tip.lineTo(116, 2);
            tip.lineTo(116 + 14, r.top() + 1);
            break;
    }
    tip.closeSubpath();
    return path.united(tip);
}

void button(QPainter& p, const QRectF& r, const QColor& fill) {
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, 3, 3);
}

// Page 1: the column of edit buttons, one of them picked.
void sketchEditColumn(QPainter& p, const QRect& body) {
    for (int i = 0; i < 5; ++i)
        button(p, QRectF(body.left() + 8, body.top() + 14 + i * 32, 28, 24), i == 1 ? kAccent : kButton);
}

// Page 2: the three buttons of the top row.
void sketchTopRow(QPainter& p, const QRect& body) {
    const int left = body.center().x() - 52;
    for (int i = 0; i < 3; ++i) button(p, QRectF(left + i * 38, body.top() + 8, 28, 28), kButton);
}

// Page 3: a menu bar with its last menu open.
void sketchMenuBar(QPainter& p, const QRect& body) {
    const QRectF bar(body.left() + 10, body.top() + 10, 160, 16);
    p.setPen(QPen(kEdge, 1));
    p.setBrush(QColor(232, 236, 242));
    p.drawRect(bar);
    p.setBrush(kButton);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) p.drawRect(QRectF(bar.left() + 6 + i * 26, bar.top() + 6, 18, 4));
    p.setPen(QPen(kEdge, 1));
    p.setBrush(Qt::white);
    const QRectF open(bar.left() + 128, bar.bottom(), 40, 30);
    p.drawRect(open);
    p.setPen(QPen(kInk, 2));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(open.left() + 6, open.top() + 8 + i * 7), QPointF(open.right() - 6, open.top() + 8 + i * 7));
}

void drawText(QPainter& p, const QRect& area, const char* title, const char* lines) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kInk);
    p.drawText(area.adjusted(0, 0, -30, 0), Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(title));
    font.setPixelSize(13);
    font.setBold(false);
    p.setFont(font);
    p.drawText(area.adjusted(0, 28, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(lines));
}

QImage paint(const Page& page, const Words& words) {
    QImage image(page.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QPen(kEdge, 2));
    p.setBrush(kPaper);
    p.drawPath(bubble(page));
    const QRect& body = page.body;
    const int index = page.number - 1;
    QRect text;
    switch (page.number) {
        case 1:
            sketchEditColumn(p, body);
            text = body.adjusted(52, 12, -8, -8);
            break;
        case 2:
            sketchTopRow(p, body);
            text = body.adjusted(12, 48, -8, -8);
            break;
        default:
            sketchMenuBar(p, body);
            text = body.adjusted(12, 70, -8, -8);
            break;
    }
    drawText(p, text, words.title[index], words.lines[index]);
    p.end();
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    for (const Words& words : kWords) {
        for (const Page& page : kPages) {
            const QString file = QStringLiteral("%1_%2.png").arg(page.number).arg(QLatin1String(words.language));
            if (!paint(page, words).save(folder.filePath(file), "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                return 1;
            }
        }
    }
    return 0;
}
