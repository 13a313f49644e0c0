#pragma once
// A radio-like picture button that opens a side panel: the first click checks it, the next opens
// its panel, the next closes it again. Only presses inside the hit rectangle at its top-left corner
// count; the rest of the widget is room for the open-panel mark of its pictures.
#include <QPixmap>
#include <QRadioButton>
#include <QRect>

class ImgExpandBtn : public QRadioButton {
    Q_OBJECT
public:
    ImgExpandBtn(int width, int height, int hitWidth, int hitHeight, const QString& normalPath,
                 const QString& pressedPath, const QString& hoverPath, const QString& expandPath,
                 const QString& disabledPath);

    // These hide non-virtual functions of the base classes: owners hold these buttons as ImgExpandBtn.
    void setChecked(bool checked);
    void setEnabled(bool enabled);

    // Opens or closes the panel without a click; tells only readyed().
    void setExpanded(bool expanded);
    void setReady(bool ready);
    // After the owner closed the panel: an open-panel picture left behind, away from the mouse,
    // turns back into the checked picture.
    void clearHover();
    void setHitRectSize(int width, int height);

signals:
    void expanded(bool expand);
    void readyed(bool ready);

public slots:
    void onClick();
    void onToggle(bool checked);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void showPix(const QPixmap* pix);

    bool isExpanded = false;
    bool isReady = false;
    bool isHovering = false;
    QRect hitRect;
    const QPixmap* currentPix;
    QPixmap normalPix;
    QPixmap pressedPix;  // checked
    QPixmap hoverPix;
    QPixmap expandPix;   // panel open, or checked and under the mouse
    QPixmap disabledPix;
};
