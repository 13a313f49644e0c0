#pragma once
// The layer slider on the left of the 3D view in print-file preview. For now an empty widget of
// its final size.
#include <QWidget>

class GlayerWgt : public QWidget {
    Q_OBJECT
public:
    GlayerWgt();
};
