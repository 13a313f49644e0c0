#pragma once
// A push button that draws nothing but one of four compiled-in pictures, chosen by its state:
// normal, pressed, under the mouse, disabled. An empty path means no picture for that state.
#include <QAbstractButton>
#include <QPixmap>

class QLabel;
class QVBoxLayout;

class ImgPushBtn : public QAbstractButton {
public:
    ImgPushBtn(int width, int height, const QString& normalPath, const QString& pressedPath, const QString& hoverPath,
               const QString& disabledPath);

    // Reloads the four pictures; the button keeps showing the state it shows now.
    void setPixmaps(const QString& normalPath, const QString& pressedPath, const QString& hoverPath,
                    const QString& disabledPath);
    // Hides QWidget::setEnabled (not virtual): owners hold these buttons as ImgPushBtn and switch them here.
    void setEnabled(bool enabled);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showPix(const QPixmap* pix);

    const QPixmap* currentPix;
    QPixmap normalPix;
    QPixmap pressedPix;
    QPixmap hoverPix;
    QPixmap disabledPix;
};

// The picture of a resource path; null for an empty path or one that names nothing.
QPixmap loadButtonPixmap(const QString& path);
// Draws the picture over the whole of the widget; a null picture draws nothing.
void paintButtonPixmap(QWidget* widget, const QPixmap& pix);
// A picture button above its word-wrapped caption, both centred, 8 pixels apart: the column of
// the menus that float over the 3D view. The caller takes the layout.
QVBoxLayout* newButtonColumn(QWidget* button, QLabel* caption);
