/*
 * Each paint event covers the dialog's current rectangle with the colour stored at construction.
 */
#include "OverlayDlg.h"

#include <QPainter>

OverlayDlg::OverlayDlg(const QColor& background) : QDialog(nullptr, Qt::WindowFlags()), background_(background) {}

void OverlayDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), background_);
}
