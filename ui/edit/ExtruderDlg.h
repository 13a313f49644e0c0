#pragma once
// The panel of the Extruder button (machines with two extruders): assigns the picked models to the
// right or the left extruder, or sets the whole plate to duplicate or mirrored printing (machines
// whose extruders move independently). Each choice is one undoable scene command.
#include <QPushButton>
#include <QWidget>

#include "EditDlg.h"

class ExtruderDlg : public EditDlg {
    Q_OBJECT
public:
    ExtruderDlg();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onFontSizeChanged(int size);
    void onMachineIdChanged(int machineId);
    void onModelUpdated();
    void onSetExtruder();

private:
    // A colour swatch and its button; the swatch colour is read once, at construction.
    struct Row {
        QWidget swatch;
        QPushButton button;
    };
    void retranslate();

    Row rows[4];  // right, left, duplicate, mirror
};
