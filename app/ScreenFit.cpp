#include "ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

QRect availableArea(const QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QSize roomOnScreen(const QWidget* window) {
    const QRect area = availableArea(window);
    if (area.isEmpty()) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    return (area.size() - frame).expandedTo(QSize(0, 0));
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
    window->resize(size);
    if (!window->isVisible()) return;
    // Moved as little as lets the frame lie within the area: a window that grew downwards or to
    // the right moves up or left, by its growth at most.
    const QRect area = availableArea(window);
    const QRect frame = window->frameGeometry();
    const int x = std::max(area.left(), std::min(frame.x(), area.x() + area.width() - frame.width()));
    const int y = std::max(area.top(), std::min(frame.y(), area.y() + area.height() - frame.height()));
    if (x != frame.x() || y != frame.y()) window->move(x, y);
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
