#pragma once
// Equal widths for rows of widgets, the three box layouts the dialogs are built from, and the
// dialogs' keyboard rule for buttons.
#include <QBoxLayout>

class QLabel;
class QWidget;

// Both lists end with a null pointer.
void setSameWidth(QWidget* const* widgets);
// The labels keep the width of the widest text also when their font changes later (a font size
// level); call again after changing their texts.
void setSameLabelWidth(QLabel* const* labels);

// Polishes every widget under window and redoes every layout from the innermost out, so that size
// hints reflect the fonts a style sheet gives now: a hidden page (another tab) or a dialog hidden
// while the font size level changed otherwise answers with the sizes of its last font.
void refreshLayouts(QWidget* window);

// A styled-panel frame filling parent; the returned layout inside the frame takes the content.
QBoxLayout* newFramedLayout(QWidget* parent, QBoxLayout::Direction direction);
QBoxLayout* newCenteredLayout(QWidget* widget, QBoxLayout::Direction direction);
QBoxLayout* newPairLayout(QWidget* first, QWidget* second, QBoxLayout::Direction direction);

// No push button of the window is its default button, nor becomes it by taking the focus: Enter
// typed into a field must never click a button the user did not choose. Enter on a button that has
// the focus still clicks it. Buttons of other windows parented to this one (dialogs it opens) are
// left as they are.
void setNoDefaultButton(QWidget* window);
