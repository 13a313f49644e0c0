#pragma once
// Windows kept within the screen: a size held to the available area of the window's screen (the
// area the desktop leaves free of its panels), a grown window moved back into that area, and a
// scroll area that asks for the whole size of its content, so that a window laid out around it
// shows its content whole where the screen has the room and scrolls it where not.
#include <QScrollArea>

class QWidget;

// The available area of the screen the window lies on (before it is first shown: the primary
// screen's); empty without a screen.
QRect availableArea(const QWidget* window);

// The largest size of the window that fits into its available area with its frame (title bar and
// borders, once the desktop has given it them).
QSize roomOnScreen(const QWidget* window);

// Resizes the window to size held to the room on its screen (and at least as tall as its layout
// needs at that width, where the room lets it), and holds its minimum size there too (a minimum
// size from the font size level's table may be larger than a small screen). A shown window is then
// moved up and left as far as needed to lie wholly within the available area.
void resizeWithinScreen(QWidget* window, QSize size);

// Scrolls its content where the window around it is held smaller than the content; asks the
// window's layout for the content's whole size, minimum and preferred (and the breadth of a scroll
// bar shown across), so that it takes that much where it can: a window that refits itself when its
// layout asks shows the content whole where the screen has the room. Without a frame of its own.
class FitScrollArea : public QScrollArea {
public:
    explicit FitScrollArea(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    // The content's layout changed: the window's layout asks the new sizes.
    bool viewportEvent(QEvent* event) override;

private:
    QSize withScrollBars(QSize size) const;
};
