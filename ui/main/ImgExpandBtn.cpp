/*
 * Tracks a picture button through unchecked, checked, ready and expanded, with currentPix pointing
 * at the member pixmap that paintEvent() draws. Qt emits toggled() before clicked(), so on a first
 * click onToggle() sets the checked picture and onClick() then only sets isReady. The following
 * clicks open and close the panel, and losing the check resets everything.
 */
#include "ImgExpandBtn.h"

#include <QMouseEvent>

#include "ImgPushBtn.h"

ImgExpandBtn::ImgExpandBtn(int width, int height, int hitWidth, int hitHeight, const QString& normalPath,
                           const QString& pressedPath, const QString& hoverPath, const QString& expandPath,
                           const QString& disabledPath)
    : hitRect(0, 0, hitWidth, hitHeight),
      currentPix(&normalPix),
      normalPix(loadButtonPixmap(normalPath)),
      pressedPix(loadButtonPixmap(pressedPath)),
      hoverPix(loadButtonPixmap(hoverPath)),
      expandPix(loadButtonPixmap(expandPath)),
      disabledPix(loadButtonPixmap(disabledPath)) {
    setFixedSize(width, height);
    // The hover picture follows the mouse moves, which a widget only gets while it tracks the mouse.
    setMouseTracking(true);
    connect(this, &QAbstractButton::clicked, this, &ImgExpandBtn::onClick);
    connect(this, &QAbstractButton::toggled, this, &ImgExpandBtn::onToggle);
}

void ImgExpandBtn::showPix(const QPixmap* pix) {
    currentPix = pix;
    update();
}

void ImgExpandBtn::setChecked(bool checked) {
    const QPixmap* before = currentPix;
    // A button checked by code is ready at once, so the first click on it already opens the panel.
    if (checked) isReady = true;
    currentPix = checked ? &pressedPix : &normalPix;
    QAbstractButton::setChecked(checked);
    // The checked button of an exclusive set refuses to be unchecked directly; it keeps its picture.
    if (isChecked() != checked) currentPix = before;
    update();
}

void ImgExpandBtn::setEnabled(bool enabled) {
    if (enabled == isEnabled()) return;
    // Without a disabled picture the normal one is shown.
    currentPix = enabled || disabledPix.isNull() ? &normalPix : &disabledPix;
    QWidget::setEnabled(enabled);
}

void ImgExpandBtn::setExpanded(bool expand) {
    if (expand == isExpanded) return;
    if (expand) {
        QAbstractButton::setChecked(true);
        // Kept after closing, so a later click can open the panel again.
        isReady = true;
        currentPix = &expandPix;
    } else {
        currentPix = &pressedPix;
    }
    isExpanded = expand;
    emit readyed(expand);
    update();
}

void ImgExpandBtn::setReady(bool ready) { isReady = ready; }

void ImgExpandBtn::clearHover() {
    // isExpanded is not tested, so calling this with the panel open would drop its picture.
    if (!isHovering && currentPix == &expandPix) showPix(&pressedPix);
}

void ImgExpandBtn::setHitRectSize(int width, int height) { hitRect.setSize(QSize(width, height)); }

void ImgExpandBtn::onClick() {
    if (isExpanded) {
        // The picture stays until the mouse moves or leaves; isReady stays, so the next click reopens.
        isExpanded = false;
        emit expanded(false);
        emit readyed(false);
    } else if (isReady) {
        isExpanded = true;
        showPix(&expandPix);
        emit expanded(true);
        emit readyed(true);
    } else if (isChecked()) {
        // The click that checked the button ends here; only the next one opens the panel.
        isReady = true;
    }
}

void ImgExpandBtn::onToggle(bool checked) {
    if (checked) {
        currentPix = &pressedPix;
        return;
    }
    // Happens when another button of the set is checked. Only expanded() is sent here, not
    // readyed().
    if (isExpanded) {
        isExpanded = false;
        emit expanded(false);
    }
    isReady = false;
    currentPix = &normalPix;
}

void ImgExpandBtn::mouseMoveEvent(QMouseEvent* event) {
    isHovering = true;
    if (!isExpanded) {
        const bool inside = hitRect.contains(event->pos());
        // A checked button previews the open panel inside the hit rectangle and shows its plain
        // checked picture outside it.
        const QPixmap* pix = isChecked() ? (inside ? &expandPix : &pressedPix) : (inside ? &hoverPix : &normalPix);
        if (pix != currentPix) showPix(pix);
    }
    QRadioButton::mouseMoveEvent(event);
}

void ImgExpandBtn::leaveEvent(QEvent* event) {
    isHovering = false;
    // A disabled button keeps its picture, and an open one its panel mark.
    if (isEnabled() && !isExpanded) showPix(isChecked() ? &pressedPix : &normalPix);
    QRadioButton::leaveEvent(event);
}

void ImgExpandBtn::paintEvent(QPaintEvent*) { paintButtonPixmap(this, *currentPix); }

bool ImgExpandBtn::hitButton(const QPoint& pos) const { return hitRect.contains(pos); }
