#pragma once
// One page of the guide: the page's picture in the user's language, drawn over the whole page,
// with a close button at the top right and, on the first two pages, Continue at the bottom right.
// The page grows with the font size level. GUI thread only.
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include "ImgPushBtn.h"

class WizardWgt : public QWidget {
    Q_OBJECT
public:
    // page is 1, 2 or 3.
    explicit WizardWgt(int page);

    const QString& pictureFile() const { return picturePath; }

signals:
    // The page to show next: the following one after Continue, 0 (none) after Close.
    void indexChanged(int idx);

public slots:
    void onBtnClicked();
    void onFontSizeChanged(int size);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void retranslate();
    // The picture's size scaled for the font size level (0 to 2).
    void fitToPicture(int level);

    const int index;
    // The natural size of the picture; the page is this size scaled by the font size level.
    QSize pictureSize{100, 100};
    QString picturePath;
    QPixmap picture;
    QPushButton continueBtn;
    ImgPushBtn closeBtn;
};

// The picture file of a guide page for a language code, with the fallbacks of the localized file
// search down to en_US; empty when there is none.
QString guidePictureFile(int page, const QString& language);
