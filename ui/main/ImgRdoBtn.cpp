/*
 * Keeps a radio button's picture in step with its checked state. Changes of that state reach
 * onToggle, which points currentPix at the checked or normal picture. Only an enabled, unchecked
 * button swaps to the hover picture and back.
 */
#include "ImgRdoBtn.h"

#include "ImgPushBtn.h"

ImgRdoBtn::ImgRdoBtn(int width, int height, const QString& normalPath, const QString& checkedPath,
                     const QString& hoverPath, const QString& disabledPath)
    : currentPix(&normalPix),
      normalPix(loadButtonPixmap(normalPath)),
      checkedPix(loadButtonPixmap(checkedPath)),
      hoverPix(loadButtonPixmap(hoverPath)),
      disabledPix(loadButtonPixmap(disabledPath)) {
    setFixedSize(width, height);
    // A click, or a sibling being checked, changes the state without passing through setChecked
    // below; the signal covers both.
    connect(this, &QAbstractButton::toggled, this, &ImgRdoBtn::onToggle);
}

void ImgRdoBtn::setChecked(bool checked) {
    QAbstractButton::setChecked(checked);
    // The checked button of an exclusive set refuses to be unchecked directly: the picture follows
    // the state the button really has.
    onToggle(isChecked());
    update();
}

void ImgRdoBtn::onToggle(bool checked) { currentPix = checked ? &checkedPix : &normalPix; }

void ImgRdoBtn::enterEvent(QEvent* event) {
    if (isEnabled() && !isChecked()) {
        currentPix = &hoverPix;
        update();
    }
    QRadioButton::enterEvent(event);
}

void ImgRdoBtn::leaveEvent(QEvent* event) {
    if (isEnabled() && !isChecked()) {
        currentPix = &normalPix;
        update();
    }
    QRadioButton::leaveEvent(event);
}

void ImgRdoBtn::paintEvent(QPaintEvent*) { paintButtonPixmap(this, *currentPix); }

// QRadioButton's own test accepts just the indicator and label area, which is not drawn here.
bool ImgRdoBtn::hitButton(const QPoint& pos) const { return rect().contains(pos); }
