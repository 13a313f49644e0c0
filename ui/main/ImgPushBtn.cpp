/*
 * Draws a fixed-size button as one picture stretched over its whole rectangle. The mouse and
 * enable handlers point currentPix at one of the four member pixmaps, and paintEvent draws
 * whatever it points to at that moment. The free functions that load, draw and lay out know
 * nothing of the button class, and ImgRdoBtn uses the first two as well.
 */
#include "ImgPushBtn.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/main/pictures/Pictures.h"

QPixmap loadButtonPixmap(const QString& path) {
    registerMenuPictures();
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}

void paintButtonPixmap(QWidget* widget, const QPixmap& pix) {
    if (pix.isNull()) return;
    QPainter painter(widget);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Both rectangles are the full ones, so the aspect ratio is not kept: a 200 by 100 picture on
    // a 100 by 100 button is squeezed to half its width.
    painter.drawPixmap(QRectF(widget->rect()), pix, QRectF(pix.rect()));
}

QVBoxLayout* newButtonColumn(QWidget* button, QLabel* caption) {
    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    column->addWidget(button, 0, Qt::AlignHCenter);
    caption->setWordWrap(true);
    caption->setAlignment(Qt::AlignCenter);
    column->addWidget(caption);
    return column;
}

ImgPushBtn::ImgPushBtn(int width, int height, const QString& normalPath, const QString& pressedPath,
                       const QString& hoverPath, const QString& disabledPath)
    : currentPix(&normalPix),
      normalPix(loadButtonPixmap(normalPath)),
      pressedPix(loadButtonPixmap(pressedPath)),
      hoverPix(loadButtonPixmap(hoverPath)),
      disabledPix(loadButtonPixmap(disabledPath)) {
    setFixedSize(width, height);
}

void ImgPushBtn::setPixmaps(const QString& normalPath, const QString& pressedPath, const QString& hoverPath,
                            const QString& disabledPath) {
    // Assigned in place: currentPix points at one of these members, so it stays valid.
    normalPix = loadButtonPixmap(normalPath);
    pressedPix = loadButtonPixmap(pressedPath);
    hoverPix = loadButtonPixmap(hoverPath);
    disabledPix = loadButtonPixmap(disabledPath);
    update();
}

void ImgPushBtn::setEnabled(bool enabled) {
    // Without a disabled picture, a disabled button shows the normal one instead of nothing.
    currentPix = enabled || disabledPix.isNull() ? &normalPix : &disabledPix;
    QWidget::setEnabled(enabled);
}

void ImgPushBtn::showPix(const QPixmap* pix) {
    currentPix = pix;
    update();
}

void ImgPushBtn::mousePressEvent(QMouseEvent* event) {
    currentPix = &pressedPix;
    QAbstractButton::mousePressEvent(event);
}

void ImgPushBtn::mouseReleaseEvent(QMouseEvent* event) {
    // Chosen before the base handler, which emits clicked: a slot that disables the button there
    // keeps the picture it set.
    currentPix = hitButton(event->pos()) ? &hoverPix : &normalPix;
    QAbstractButton::mouseReleaseEvent(event);
}

void ImgPushBtn::mouseMoveEvent(QMouseEvent* event) {
    // Dragged off the button: it no longer looks pressed, and stays so until the mouse is released.
    if (!rect().contains(event->pos())) currentPix = &normalPix;
    QAbstractButton::mouseMoveEvent(event);
}

void ImgPushBtn::enterEvent(QEvent* event) {
    if (isEnabled()) showPix(&hoverPix);
    QAbstractButton::enterEvent(event);
}

void ImgPushBtn::leaveEvent(QEvent* event) {
    if (isEnabled()) showPix(&normalPix);
    QAbstractButton::leaveEvent(event);
}

void ImgPushBtn::paintEvent(QPaintEvent*) { paintButtonPixmap(this, *currentPix); }
