#include "ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

QRect availableArea(const QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

namespace {

// The frame the desktop has given a shown window; none (null) when it has given it none yet.
QMargins shownFrame(const QWidget& window) {
    if (!window.isWindow() || !window.isVisible()) return {};
    const QRect frame = window.frameGeometry();
    const QRect inside = window.geometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
            frame.bottom() - inside.bottom()};
}

// The frame moved as little as lets it lie within the area; one larger than the area keeps its top
// left corner (the title bar) within it.
QRect withinArea(QRect frame, const QRect& area) {
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    return frame;
}

// Moves the window's frame to lie where `frame` does. The inside is placed, not the frame: a frame
// the desktop has not given yet (a window not yet shown) would else be placed where the inside goes.
void moveFrameTo(QWidget* window, const QRect& frame, const QMargins& margins) {
    const QRect inside(frame.topLeft() + QPoint(margins.left(), margins.top()), window->size());
    if (inside != window->geometry()) window->setGeometry(inside);
}

}  // namespace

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
    if (!window->isWindow() || window->graphicsProxyWidget()) return;
    const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    // A window of its own (one that does not follow the main window when that is minimised) opens
    // over the main window all the same.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto other = windows.cbegin(); !parent && other != windows.cend(); ++other)
        if (*other != window && qobject_cast<const QMainWindow*>(*other)) parent = *other;
    if (parent && !parent->isVisible()) parent = nullptr;
    const QRect area = availableArea(parent ? parent : window);
    if (area.isEmpty()) return;
    const QMargins margins = frameMargins(window);
    QRect frame = window->geometry().marginsAdded(margins);
    frame.moveCenter(parent ? parent->frameGeometry().center() : area.center());
    moveFrameTo(window, withinArea(frame, area), margins);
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
    const QSize before = window->size();
    window->resize(size);
    if (!window->isVisible()) return;
    // Grown about its centre, so that a dialog opened over its window stays over it, and moved as
    // little more as lets the frame lie within the area.
    const QMargins margins = frameMargins(window);
    QRect frame = window->geometry().marginsAdded(margins);
    frame.translate((before.width() - window->width()) / 2, (before.height() - window->height()) / 2);
    moveFrameTo(window, withinArea(frame, availableArea(window)), margins);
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
