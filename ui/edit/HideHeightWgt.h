#pragma once
// The vertical slider on the right of the 3D view in support editing: a slider and a number field
// choose the height in millimetres at which the scene clips the display of the models. The slider
// counts tenths of a millimetre. The field is written, validated and read in the C notation (a
// point, no group separators), whatever the user's locale, so that its text and the slider agree.
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QWidget>

class DblValidator;

// The scene's height range in whole tenths of a millimetre: the box rounded to hundredths, then
// outward to tenths. No models (an empty box, lowest above highest) or a box that is not finite
// gives 0 to 0; heights beyond a kilometre are clamped before they become ints.
struct ClipRange {
    int bottom = 0;
    int top = 0;
};
ClipRange clipRangeTenths(float lowestZ, float highestZ);

class HideHeightWgt : public QWidget {
    Q_OBJECT
public:
    HideHeightWgt();

private slots:
    void onFontSizeChanged(int size);
    void onHeightChanged();
    void onUndoRedo();

private:
    void updateRange();
    // False outside support editing.
    static bool currentRange(ClipRange* range);
    void applyRange(const ClipRange& range);

    QLabel caption_;
    QSlider slider_;
    QLineEdit field_;
    DblValidator* validator_;  // owned by this widget
};
