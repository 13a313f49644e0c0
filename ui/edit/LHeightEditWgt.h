#pragma once
// The variable layer height bar on the right of the 3D view; its owner gives it its width. For now
// an empty widget whose list editor and colour ramp do nothing.
#include <QWidget>

class LHeightEditWgt : public QWidget {
    Q_OBJECT
public:
    explicit LHeightEditWgt(QWidget* parent);

    // Rebuilds the colour ramp of the layer heights and, when show is true, hands it to the renderer.
    void updateLayerHeights(bool show);

public slots:
    // Opens the list editor of the layer heights.
    void editLayerHegiht();
};
