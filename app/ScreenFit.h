#pragma once
// Windows kept within the screen: a size held to the available area of the window's screen (the
// area the desktop leaves free of its panels), a grown window moved back into that area, a dialog
// placed over the window it belongs to, and a scroll area that asks for the whole size of its
// content, so that a window laid out around it shows its content whole where the screen has the
// room and scrolls it where not. What is held within the area is the window's frame, title bar
// included, not only its inside. A window placed here keeps where it is meant to lie: a window
// manager reports the place of a window it frames in steps, and one placed anew from such a step
// went astray; once the window shows, its place is worked out again with the frames then known,
// and a place that the user (or the manager) gives it later becomes its own. Every dialog of a
// program that uses this (message boxes and Qt's own dialogs included) is placed over its window as
// it shows, and a placed dialog that the program resizes grows about where it is meant to lie.
#include <QMargins>
#include <QScrollArea>

class QWidget;

// The available area of the screen the window lies on (before it is first shown: the primary
// screen's); empty without a screen.
QRect availableArea(const QWidget* window);

// The room the desktop's frame (title bar and borders) takes around the window: the window's own
// once the desktop has framed it. Before that the frame is not known; a window about to be shown
// takes the frame of a window the desktop has framed already (its parent's first), else a title
// bar of the style's height. A bare X server frames no window and cannot be told from a desktop
// that has not framed one yet: there the title bar is counted too.
QMargins frameMargins(const QWidget* window);

// The largest size of the window that fits into its available area with its frame.
QSize roomOnScreen(const QWidget* window);

// Places the window (a dialog, as it shows: every dialog is placed so by itself) centred over the
// window of its parent (without a parent: over the program's main window), or over its screen's
// available area where that is not shown, its frame held within that area.
void placeOverParent(QWidget* window);

// Places the window's inside at `wanted`, its frame held within the available area of its screen:
// grown to its minimum size where the area has the room, moved into the area, and made smaller only
// where it still does not fit. A maximised or full-screen window keeps filling the screen.
void placeWithinScreen(QWidget* window, const QRect& wanted);

// Resizes the window to size held to the room on its screen (and at least as tall as its layout
// needs at that width, where the room lets it), and holds its minimum size there too (a minimum
// size from the font size level's table may be larger than a small screen). A shown window grows
// about where it is meant to lie (a dialog about its centre, a placed window from where it stands),
// moved further as far as needed for its frame to lie wholly within the available area.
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
