#pragma once
// The program's open and save dialogs: a file dialog whose size, columns, folder list and file-type
// list follow the font the font size level gives it. That font reaches it through the main window's
// style sheet only when it is shown, after the dialog sized itself for the application's font.
#include <QFileDialog>

class FileDlg : public QFileDialog {
    Q_OBJECT
public:
    FileDlg(QWidget* parent, const QString& caption, const QString& directory, const QString& filter);

protected:
    // Sized to the font and the texts, within the screen, and placed over the parent's window.
    void showEvent(QShowEvent* event) override;

private:
    // Widens what the texts need (never narrows what the user chose), and the dialog around them.
    void fitToTexts();
};
