#pragma once
// Equal widths for rows of widgets and the three box layouts the dialogs are built from.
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
