#include "ScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>

#include <algorithm>

#include "WindowFrame.h"

QRect availableArea(const QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

namespace {

// The frame the desktop has given a shown window; none (null) when it has given it none yet. As the
// window system tells it now: the widget's own record of the frame is renewed only as the window
// moves or is resized, and a frame that the window manager changes by itself (openbox gives a window
// restored from maximised its borders back) stayed as it had been. Only once the window is exposed:
// a window shown again is told the frame of its last showing until the manager frames it anew, and
// one resized since then (another language) was told a frame narrower than itself (icewm).
QMargins shownFrame(const QWidget& window) {
    const QWindow* handle = window.isWindow() && window.isVisible() ? window.windowHandle() : nullptr;
    if (!handle || !handle->isExposed()) return {};
    const QMargins margins = handle->frameMargins();
    const bool possible = margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 && margins.bottom() >= 0;
    return possible ? margins : QMargins();
}

// The frame moved as little as lets it lie within the area; one larger than the area keeps its top
// left corner (the title bar) within it.
QRect withinArea(QRect frame, const QRect& area) {
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    return frame;
}

// The shown window a dialog opens over: its parent's window, else the program's main window (a
// window of its own, which does not follow the main window when that is minimised, opens over it
// all the same); none when that is not shown.
const QWidget* windowBelow(const QWidget* window) {
    const QWidget* below = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto other = windows.cbegin(); !below && other != windows.cend(); ++other)
        if (*other != window && qobject_cast<const QMainWindow*>(*other)) below = *other;
    return below && below->isVisible() ? below : nullptr;
}

// Where ScreenFit means a window to lie, kept with the window (its child, watching its events).
// Under a window manager the geometry that Qt reports of a window trails the window system: while
// the manager frames a window just mapped it reports it for a moment at the screen's corner, and
// two quick requests (a resize, then a move) are answered one by one. A window placed anew from
// such a report went there for good: a dialog to the corner, a grown one not about its centre. So
// a window is placed from what was asked of it, and a place the window system reports becomes the
// window's own only when nothing asked is on its way (the user or the manager moved the window).
// The frames are known only once the window shows: its place is worked out once more then.
class Placement : public QObject {
public:
    // The window's own, made on first use.
    static Placement& of(QWidget* window);

    // Centred over the window below it, worked out anew until the window shows.
    void overWindowBelow();
    // At that size, its frame centred where it is meant to be or held where it is meant to stand.
    void resize(const QSize& size);
    // Its inside at `wanted`, its frame held within the area.
    void hold(const QRect& wanted);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit Placement(QWidget* window);
    // The shown window that the frame is to be centred over, while that is its rule.
    const QWidget* below() const { return rule_ == Rule::OverWindowBelow ? windowBelow(window_) : nullptr; }
    QRect area() const;
    // Where the frame's centre is meant to lie (not held).
    QPoint meantCentre() const;
    // The inside that the window's rule gives at that size, with the frames as known now.
    QRect place(const QSize& size) const;
    void ask(const QRect& inside);
    // Reported by the window system: the window's own place from now on, unless asked for.
    void reported();
    // The window system's window, made on the first show, tells when the window is exposed.
    void watchExposure();

    QWidget* window_;
    enum class Rule { OverWindowBelow, Centred, Held } rule_ = Rule::Centred;
    QPoint centre_;  // where the frame's centre is meant to lie (centred)
    QRect held_;     // where the inside is meant to stand (held)
    QRect asked_;    // the inside asked for, until the window system reports it
    // From its show until it is exposed, the reports of the way there mislead; a window shown
    // again still counts as exposed until the report of its hiding has come.
    bool opening_ = false;
    bool unexposureDue_ = false;
};

Placement::Placement(QWidget* window) : QObject(window), window_(window) {
    centre_ = window->geometry().marginsAdded(frameMargins(window)).center();
    held_ = window->geometry();
    window->installEventFilter(this);
    // Made as the window shows (placed in its show event), before it was exposed.
    opening_ = window->isVisible() && !(window->windowHandle() && window->windowHandle()->isExposed());
    watchExposure();
}

void Placement::watchExposure() {
    if (QWindow* handle = window_->windowHandle()) handle->installEventFilter(this);
}

Placement& Placement::of(QWidget* window) {
    for (QObject* child : window->children())
        if (auto* found = dynamic_cast<Placement*>(child)) return *found;
    return *new Placement(window);
}

QRect Placement::area() const {
    const QWidget* over = below();
    return availableArea(over ? over : window_);
}

QPoint Placement::meantCentre() const {
    if (rule_ != Rule::OverWindowBelow) return centre_;
    const QWidget* over = below();
    return over ? over->geometry().marginsAdded(shownFrame(*over)).center() : area().center();
}

QRect Placement::place(const QSize& size) const {
    const QMargins margins = frameMargins(window_);
    if (rule_ == Rule::Held) return holdFrameWithin(QRect(held_.topLeft(), size), margins, window_->minimumSize(), area());
    QRect frame = QRect(QPoint(), size).marginsAdded(margins);
    frame.moveCenter(meantCentre());
    return withinArea(frame, area()).marginsRemoved(margins);
}

void Placement::ask(const QRect& inside) {
    // A maximised window keeps filling the screen.
    if (window_->isMaximized() || window_->isFullScreen()) return;
    if (rule_ == Rule::OverWindowBelow && !opening_) {
        // Shown: the centre over the window below is its own from now on.
        centre_ = meantCentre();
        rule_ = Rule::Centred;
    }
    if (inside == window_->geometry()) return;
    asked_ = inside;
    window_->setGeometry(inside);
}

void Placement::overWindowBelow() {
    rule_ = Rule::OverWindowBelow;
    // Placed here even where it stands right already: a dialog that nothing placed is placed by Qt
    // as it shows (QDialog::adjustPosition), which does not count frames as this does.
    window_->setAttribute(Qt::WA_Moved);
    ask(place(window_->size()));
}

void Placement::resize(const QSize& size) { ask(place(size)); }

void Placement::hold(const QRect& wanted) {
    rule_ = Rule::Held;
    held_ = wanted;
    ask(place(wanted.size()));
}

void Placement::reported() {
    if (opening_ || !asked_.isNull()) {
        if (window_->geometry() == asked_) asked_ = {};
        return;
    }
    if (rule_ == Rule::Held) held_ = window_->geometry();
    else centre_ = window_->geometry().marginsAdded(frameMargins(window_)).center();
}

bool Placement::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        if (watched != window_) break;
        watchExposure();
        opening_ = true;
        unexposureDue_ = window_->windowHandle() && window_->windowHandle()->isExposed();
        break;
    case QEvent::Expose:
        if (!window_->windowHandle()->isExposed()) {
            unexposureDue_ = false;
        } else if (opening_ && !unexposureDue_) {
            // Shown and framed: every report of the way there has come; the frames are known now.
            opening_ = false;
            ask(place(window_->size()));
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (watched != window_ || !window_->isVisible()) break;
        if (event->spontaneous()) reported();
        // Sized by the program (a dialog fits itself to its contents as it shows, a message box
        // only then): it grows about where it is meant to lie, not from its top left corner.
        else if (event->type() == QEvent::Resize && rule_ != Rule::Held) ask(place(window_->size()));
        break;
    case QEvent::Hide:
        if (watched == window_) opening_ = false, asked_ = {};
        break;
    default:
        break;
    }
    return false;
}

// Places every dialog of the program over its window as it shows, those that place themselves
// nowhere (message boxes, the dialogs of Qt and of other layers) included. Qt would place them as
// they show, centring the inside over the parent's inside with the frames of windows shown before:
// a dialog not framed yet (at its first opening; a message box is new at each) lay a title bar
// higher than meant, its frame's place given to its inside; the others lay off by the difference
// of the frames, and over a maximised window (no side frame) by a frame guessed.
class DialogWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The application's filters see the show before the dialog does: placed before its own
        // show event sizes it, it is placed again as it is sized (Placement).
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow() || window->windowType() != Qt::Dialog || !qobject_cast<QDialog*>(window) ||
            window->testAttribute(Qt::WA_DontShowOnScreen))
            return false;
        // Its contents, shown just now, may ask for another size: taken before it is placed and
        // shown, not after (it would be seen to grow and move).
        if (QLayout* layout = window->layout()) layout->activate();
        placeOverParent(window);
        return false;
    }
};

void watchDialogs() {
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new DialogWatch(application));
}

}  // namespace

// Every program that places windows here places its dialogs so, from the start of its application.
Q_COREAPP_STARTUP_FUNCTION(watchDialogs)

QMargins frameMargins(const QWidget* window) {
    // A window laid into another (over the 3D view) and a frameless one have no frame.
    if (window->graphicsProxyWidget() || (window->windowFlags() & Qt::FramelessWindowHint)) return {};
    QMargins margins = shownFrame(*window);
    if (!margins.isNull()) return margins;
    // The desktop frames its windows alike: the frame of the window it belongs to first.
    if (const QWidget* parent = window->parentWidget()) margins = shownFrame(*parent->window());
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto other = windows.cbegin(); margins.isNull() && other != windows.cend(); ++other)
        if (*other != window) margins = shownFrame(**other);
    if (!margins.isNull()) return margins;
    return {0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), 0, 0};
}

QSize roomOnScreen(const QWidget* window) {
    const QRect area = availableArea(window);
    if (area.isEmpty()) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QMargins frame = frameMargins(window);
    return (area.size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom())).expandedTo(QSize(0, 0));
}

void placeOverParent(QWidget* window) {
    // A dialog laid into another window (over the 3D view) is placed by that window.
    if (!window->isWindow() || window->graphicsProxyWidget() || availableArea(window).isEmpty()) return;
    Placement::of(window).overWindowBelow();
}

void placeWithinScreen(QWidget* window, const QRect& wanted) {
    if (availableArea(window).isEmpty()) return;
    Placement::of(window).hold(wanted);
}

void resizeWithinScreen(QWidget* window, QSize size) {
    const QSize room = roomOnScreen(window);
    // Held only where it is too large, so that a layout keeps setting the minimum it needs
    // wherever the screen has the room.
    if (window->minimumSize().boundedTo(room) != window->minimumSize())
        window->setMinimumSize(window->minimumSize().boundedTo(room));
    size = size.boundedTo(room);
    // Contents that trade height for width (wrapped texts) take the height of the width they get.
    if (const QLayout* layout = window->layout(); layout && layout->hasHeightForWidth())
        size.setHeight(std::min(room.height(), std::max(size.height(), layout->totalHeightForWidth(size.width()))));
    // A shown window grows about where it is meant to lie (a dialog over its window stays over it),
    // its frame within the area: size and place asked for at once.
    if (window->isVisible() && !availableArea(window).isEmpty()) Placement::of(window).resize(size);
    else window->resize(size);
}

FitScrollArea::FitScrollArea(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // A scroll bar that comes or goes changes the room the content needs across it.
    for (const QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QScrollBar::rangeChanged, this, [this] { updateGeometry(); });
}

namespace {
// The least size a layout gives the content: its minimum size where one is set, else its hint.
QSize contentMinimum(const QWidget& content) {
    const QSize hint = content.minimumSizeHint();
    return {content.minimumWidth() > 0 ? content.minimumWidth() : hint.width(),
            content.minimumHeight() > 0 ? content.minimumHeight() : hint.height()};
}
}  // namespace

QSize FitScrollArea::sizeHint() const {
    const QWidget* content = widget();
    return content ? withScrollBars(content->sizeHint().expandedTo(contentMinimum(*content))) : QScrollArea::sizeHint();
}

QSize FitScrollArea::minimumSizeHint() const {
    const QWidget* content = widget();
    return content ? withScrollBars(contentMinimum(*content)) : QScrollArea::minimumSizeHint();
}

QSize FitScrollArea::withScrollBars(QSize size) const {
    // Content that scrolls one way because the window cannot grow further needs the bar's breadth
    // the other way too: else the bar covers its edge and it scrolls both ways. (A bar that shows
    // only until the window has grown to the content takes nothing.)
    const QSize room = roomOnScreen(window());
    if (verticalScrollBar()->maximum() > 0 && window()->height() >= room.height())
        size.rwidth() += verticalScrollBar()->sizeHint().width();
    if (horizontalScrollBar()->maximum() > 0 && window()->width() >= room.width())
        size.rheight() += horizontalScrollBar()->sizeHint().height();
    return size;
}

bool FitScrollArea::hasHeightForWidth() const { return widget() && widget()->hasHeightForWidth(); }

int FitScrollArea::heightForWidth(int width) const {
    const QWidget* content = widget();
    if (!content) return QScrollArea::heightForWidth(width);
    // Content narrower than it can be scrolls sideways at its least width.
    return content->heightForWidth(std::max(width, contentMinimum(*content).width()));
}

bool FitScrollArea::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::viewportEvent(event);
}
