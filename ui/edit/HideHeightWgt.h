#pragma once
// The vertical slider on the right of the 3D view in support editing that hides the scene above a
// height. For now an empty widget of its final size.
#include <QWidget>

class HideHeightWgt : public QWidget {
    Q_OBJECT
public:
    HideHeightWgt();
};
