#pragma once
// The colour legend of the variable layer heights beside the bar: ten bands from 10 % (ramp colour
// 1) at the top to 100 % (colour 10) at the bottom. Its owner gives it its size.
#include <QWidget>

class LHeightColorWgt : public QWidget {
    Q_OBJECT
public:
    explicit LHeightColorWgt(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
