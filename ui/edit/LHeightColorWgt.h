#pragma once
// The colour legend of the variable layer heights, on the left of the 3D view; its owner gives it
// its size. For now an empty widget.
#include <QWidget>

class LHeightColorWgt : public QWidget {
    Q_OBJECT
public:
    explicit LHeightColorWgt(QWidget* parent);
};
