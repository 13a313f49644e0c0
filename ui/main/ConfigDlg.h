#pragma once
// The base of the settings dialogs: a framed content area above OK, Cancel and Save Configuration at
// the bottom right. Subclasses lay their controls out on `frame` and connect the buttons they use
// (hiding the others); the button captions follow a language change by themselves.
#include <QDialog>
#include <QFrame>
#include <QPushButton>

class FitScrollArea;

class ConfigDlg : public QDialog {
public:
    explicit ConfigDlg(QWidget* parent);

protected:
    void changeEvent(QEvent* event) override;
    // The minimum sizes given per font size level do not always hold the contents (a longer
    // translation, a taller page at a level, a wrapped hint): the dialog grows to what its layout
    // needs, when shown and when its contents grow, instead of squeezing or overlapping the texts.
    // Each opening places it over its parent's window.
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    // After the contents or the font size changed. Held, like every size the dialog takes, to the
    // available area of its screen, within which it stays.
    void adjustDlgSize();

    QFrame frame;
    QPushButton okBtn;
    QPushButton cancelBtn;
    QPushButton saveBtn;

private:
    void fitToLayout();
    // Holds the frame; scrolls it where the screen is smaller than the frame's contents.
    FitScrollArea* content_;
    // Only the three captions: subclasses handle their own texts in their changeEvent.
    void retranslate();
};

// The minimum width of the preference dialogs by font size level 0, 1 or 2.
int prefDlgWidth(int level);
