#include "LHeightColorWgt.h"

#include <QPainter>

#include "VarLayerHeights.h"

LHeightColorWgt::LHeightColorWgt(QWidget* parent) : QWidget(parent) {}

void LHeightColorWgt::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width();
    const int h = height();
    for (int k = 0; k < 10; ++k) {
        const int t = k * h / 10;
        // Each band reaches the bottom; the next band paints over all but its own tenth.
        painter.fillRect(QRect(QPoint(0, t), QPoint(w - 1, t + h - 1)), layerHeightColor(k + 1));
        painter.setPen(Qt::white);
        painter.drawText(QPoint(w / 10, t + h / 10 - w / 10), QStringLiteral("%1%").arg((k + 1) * 10));
    }
}
