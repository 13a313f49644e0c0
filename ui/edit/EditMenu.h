#pragma once
// The column of edit buttons on the left of the 3D view: view, move, rotate, scale, cut and
// extruder, one per editing panel. For now the buttons only; their panels come later.
#include <QRect>
#include <QWidget>

#include <vector>

#include "ExpandBtnGrp.h"

class ImgExpandBtn;

class EditMenu : public QWidget {
    Q_OBJECT
public:
    EditMenu();

    // The buttons and the open panel, in the coordinates of this menu's parent.
    QRect buttonsGeometry() const;

private slots:
    void onFontSizeChanged(int size);

private:
    std::vector<ImgExpandBtn*> buttons;  // children of this menu, top to bottom
    ExpandBtnGrp group;
};
