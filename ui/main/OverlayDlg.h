#pragma once
// The base of the panels that float over the 3D view: a parentless dialog that paints its whole
// rectangle in one colour (translucent colours let the scene show through) and nothing else.
#include <QColor>
#include <QDialog>

class OverlayDlg : public QDialog {
public:
    explicit OverlayDlg(const QColor& background);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor background_;
};
