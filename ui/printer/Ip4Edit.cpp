/*
 * Joins five small line edits, four octets and a port, into one address field. Each part only
 * signals that it is full or that the cursor wants to leave it; the container's constructor wires
 * those signals to the entry slots of the neighbouring, first or last part. Text set from code
 * passes through offer, and so through the part's validator, and the getters put the address
 * together from the parts.
 */
#include "Ip4Edit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>

#include "Validators.h"

namespace {
constexpr int kPort = 4;

int digitsOf(int value) { return QString::number(value).size(); }
}  // namespace

_Ip4PartEdit::_Ip4PartEdit(int maximum, QWidget* parent) : QLineEdit(parent), maximum_(maximum) {
    setValidator(new IntValidator(0, maximum, this));
    setAlignment(Qt::AlignCenter);
    setFrame(false);
    fitWidth();
    connect(this, &QLineEdit::textEdited, this, &_Ip4PartEdit::onTextEdited);
}

void _Ip4PartEdit::fitWidth() {
    // 12 pixels a digit and 4 more, unless the font (a larger font size level) needs more: its
    // digits, 2 pixels on either side of the text and one for the cursor. Never squeezed below
    // what the digits need, or the first digit scrolls out of sight.
    const int needed = fontMetrics().horizontalAdvance(QString(digitsOf(maximum_), QLatin1Char('0'))) + 5;
    setMinimumWidth(needed);
    setMaximumWidth(std::max(12 * digitsOf(maximum_) + 4, needed));
}

void _Ip4PartEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) fitWidth();
    QLineEdit::changeEvent(event);
}

void _Ip4PartEdit::offer(const QString& text) {
    QString candidate = text;
    int pos = 0;
    // setText does not emit textEdited, so an offered value does not move the focus on as a typed
    // one does. validate may change its argument, hence the copy.
    if (validator()->validate(candidate, pos) == QValidator::Acceptable) setText(text);
}

void _Ip4PartEdit::curInHead() {
    setFocus(Qt::OtherFocusReason);
    setCursorPosition(0);
    fresh_ = true;
}

void _Ip4PartEdit::curInLast() {
    setFocus(Qt::OtherFocusReason);
    setCursorPosition(text().size());
    fresh_ = true;
}

void _Ip4PartEdit::select() {
    setFocus(Qt::OtherFocusReason);
    selectAll();
    fresh_ = false;
}

// With a maximum of 255 the limit is 25: "26" is full because a third digit would give at least
// 260, while "25" waits for one. For the port the limit is 6553. An emptied part counts as 0 and
// is not full.
void _Ip4PartEdit::onTextEdited(const QString& text) {
    // Full: no further digit could keep the value in range.
    if (text.size() == digitsOf(maximum_) || maximum_ / 10 < text.toInt()) emit textFinished();
    fresh_ = true;
}

// The cursor is tested before the base class moves it, so Left from position 1 stops at 0 and only
// the next press crosses to the previous part.
void _Ip4PartEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Period:
        // Typing "192" selects the next part with fresh_ clear, so a "." right after it does not
        // skip that part; after "10", which is not full, the same key moves on.
        if (fresh_ && !text().isEmpty()) emit textFinished();
        break;
    case Qt::Key_Home:
        emit curToHome();
        break;
    case Qt::Key_End:
        emit curToEnd();
        break;
    case Qt::Key_Left:
        if (cursorPosition() == 0) emit curToPre();
        break;
    case Qt::Key_Right:
        if (cursorPosition() == text().size()) emit curToNext();
        break;
    default:
        break;
    }
    fresh_ = true;
    QLineEdit::keyPressEvent(event);
}

Ip4Edit::Ip4Edit(const QString& ip, const QString& port, QWidget* parent) : QLineEdit(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const char* const separators[] = {".", ".", ".", ":"};
    for (int i = 0; i <= kPort; ++i) {
        parts_[i] = new _Ip4PartEdit(i == kPort ? 65535 : 255, this);
        layout->addWidget(parts_[i]);
        if (i < kPort) layout->addWidget(new QLabel(QLatin1String(separators[i]), this));
    }
    setStyleSheet(QStringLiteral("QLabel{background-color:rgba(255,255,255,0)}"));
    setFocusProxy(parts_[0]);
    for (int i = 0; i <= kPort; ++i) {
        connect(parts_[i], &_Ip4PartEdit::curToHome, parts_[0], &_Ip4PartEdit::curInHead);
        connect(parts_[i], &_Ip4PartEdit::curToEnd, parts_[kPort], &_Ip4PartEdit::curInLast);
        // The port has no part to its right, so its curToNext and textFinished lead nowhere.
        if (i == kPort) continue;
        connect(parts_[i], &_Ip4PartEdit::curToNext, parts_[i + 1], &_Ip4PartEdit::curInHead);
        connect(parts_[i + 1], &_Ip4PartEdit::curToPre, parts_[i], &_Ip4PartEdit::curInLast);
        connect(parts_[i], &_Ip4PartEdit::textFinished, parts_[i + 1], &_Ip4PartEdit::select);
    }
    offerOctets(ip.split(QLatin1Char('.')));
    parts_[kPort]->offer(port);
}

void Ip4Edit::offerOctets(const QStringList& pieces) {
    if (pieces.size() != 4) return;
    for (int i = 0; i < 4; ++i) parts_[i]->offer(pieces[i]);
}

QString Ip4Edit::ip() const {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(parts_[0]->text(), parts_[1]->text(), parts_[2]->text(), parts_[3]->text());
}

QString Ip4Edit::port() const { return parts_[kPort]->text(); }

QString Ip4Edit::ipPort() const { return ip() + QLatin1Char(':') + port(); }

// Both splits are checked before any part is touched. A fourth piece "7:80" becomes octet "7" and
// port "80".
void Ip4Edit::setIpPort(const QString& address) {
    QStringList pieces = address.split(QLatin1Char('.'));
    if (pieces.size() != 4) return;
    const QStringList last = pieces[3].split(QLatin1Char(':'));
    if (last.size() != 2) return;
    pieces[3] = last[0];
    offerOctets(pieces);
    parts_[kPort]->offer(last[1]);
}
