#pragma once
// The about box: the program logo, the product name, the version with the word size and the
// rights notice. The maker's web link and the change-log link are filled but not laid out.
#include <QDialog>
#include <QLabel>

class AboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit AboutDlg(QWidget* parent);

private slots:
    void onFontSizeChanged(int size);
    // Opens the change log of the UI language with the desktop's application for text files.
    void onShowChangeLogs();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void retranslate();

    QWidget logoWgt;
    QLabel nameLabel;
    QLabel versionLabel;
    QLabel rightsLabel;
    QLabel webLabel;
    QLabel changeLogLabel;
    bool labelsDirty = true;  // the size must be adjusted at the next show
};
