#pragma once
// Shows one advertisement: its picture fills a frameless dialog, a click on it opens the link in the
// browser, a close button sits in the top right corner and a check box at the bottom right asks not
// to show this advertisement again.
#include <QDialog>
#include <QPixmap>
#include <QString>

#include "AdInfo.h"

class QAbstractButton;
class QCheckBox;

class AdDlg : public QDialog {
    Q_OBJECT
public:
    // adDir: the cache folder the pictures are read from (empty: the program's advertisement folder).
    explicit AdDlg(QWidget* parent = nullptr, const QString& adDir = QString());

    // Shows the advertisement modally when it is due, has a link and a picture; true when shown.
    bool showIfDue(const AdInfo& info);

    const QString& link() const { return link_; }
    QAbstractButton* closeButton() const { return close_; }
    QCheckBox* checkBox() const { return check_; }

public slots:
    void onDisableChanged(int state);
    void onFontSizeChanged(int size, int* pixels);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void updateContent();

    QString link_;
    QPixmap picture_;
    QAbstractButton* close_ = nullptr;
    QCheckBox* check_ = nullptr;
    AdInfo info_;
    QString adDir_;
};
