#pragma once
// The column of edit buttons at the side of the 3D view (View, Move, Rotate, Scale, Cut, Extruder),
// a caption under each, and the six panels they open beside them, one at a time. The checked button
// follows the model edit mode of the UI state both ways, and the buttons are enabled by what the
// scene holds and what is picked.
#include <QLabel>
#include <QRect>
#include <QWidget>

#include "CutDlg.h"
#include "ExpandBtnGrp.h"
#include "ExtruderDlg.h"
#include "MoveDlg.h"
#include "RotateDlg.h"
#include "ScaleDlg.h"
#include "ViewDlg.h"

class ImgExpandBtn;
class QSpacerItem;
class QVBoxLayout;

class EditMenu : public QWidget {
    Q_OBJECT
public:
    EditMenu();

    // The buttons and their captions (Extruder's only while shown), not the open panel, in the
    // coordinates of this menu's parent.
    QRect buttonsGeometry() const;

    // In the order of the column. The model edit mode of Move to Extruder is 0 to 4, of View 5.
    enum Button { View, Move, Rotate, Scale, Cut, Extruder, ButtonCount };
    ImgExpandBtn* button(Button which) const { return cells[which].button; }
    EditDlg* panel(Button which) const { return cells[which].panel; }

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onChangeMode(bool checked);
    void onDlgAccept();
    void onExpandView(bool expand);
    void onExpandMove(bool expand);
    void onExpandRotate(bool expand);
    void onExpandScale(bool expand);
    void onExpandCut(bool expand);
    void onExpandExtruder(bool expand);
    void onFontSizeChanged(int size);
    void onMachineIdChanged(int id);
    void onModeBeChanged(int mode, QObject* source);
    void onUiModeChanged(int mode, int lastMode);
    void updateEditEnableState();

private:
    struct Cell {
        ImgExpandBtn* button = nullptr;  // child of the menu
        QSpacerItem* indent = nullptr;   // owned by the cell's layout
        QLabel caption;
        EditDlg* panel = nullptr;
    };
    void retranslate();
    void expand(Button which, bool expand);
    void clearPanelColumn();
    void applyMachine(int id);
    Button checkedButton() const;
    Button buttonOf(const QObject* sender) const;

    Cell cells[ButtonCount];
    ExpandBtnGrp group;
    ViewDlg viewDlg;
    MoveDlg moveDlg;
    RotateDlg rotateDlg;
    ScaleDlg scaleDlg;
    CutDlg cutDlg;
    ExtruderDlg extruderDlg;
    QVBoxLayout* buttonsColumn;  // owned by the menu's layout
    QVBoxLayout* panelColumn;    // owned by the menu's layout
};
