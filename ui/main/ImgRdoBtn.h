#pragma once
// A radio button drawn from compiled-in pictures: normal, checked and under the mouse. Buttons that
// share a parent widget exclude each other, as radio buttons do.
#include <QPixmap>
#include <QRadioButton>

class ImgRdoBtn : public QRadioButton {
    Q_OBJECT
public:
    ImgRdoBtn(int width, int height, const QString& normalPath, const QString& checkedPath, const QString& hoverPath,
              const QString& disabledPath);

    // Hides QAbstractButton::setChecked (not virtual): owners hold these buttons as ImgRdoBtn.
    void setChecked(bool checked);

public slots:
    void onToggle(bool checked);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    const QPixmap* currentPix;
    QPixmap normalPix;
    QPixmap checkedPix;
    QPixmap hoverPix;
    QPixmap disabledPix;  // loaded but never drawn: a disabled button keeps the picture of its state
};
