#pragma once
// The image-to-relief dialog that the main window holds. For now an empty dialog with its title;
// its rows, the image hand-over from the load front end and the relief job come with the dialog's
// own work.
#include <QDialog>

class Img2StlDlg : public QDialog {
    Q_OBJECT
public:
    explicit Img2StlDlg(QWidget* parent);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
};
