#pragma once
// The variable layer height bar at the side of the 3D view in layer-height editing: it paints the
// layer height of every height of the models in the ramp's colours, from the plate at the bottom to
// the top of the models, marks the stops in white, shows the hovered height as a line in the
// scene, and opens the table dialog from its context menu. Its owner gives it its width.
#include <QAction>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include "LHeightEditDlg.h"

class LHeightEditWgt : public QWidget {
    Q_OBJECT
public:
    explicit LHeightEditWgt(QWidget* parent);
    ~LHeightEditWgt() override;

    // Switches the scene's layer height colouring on or off; on hands it the table's stops.
    void updateLayerHeights(bool on);

    // On the process-wide table (sorted for the computation).
    static double layerPercentAt(double z, double top);
    static QColor layerColorAt(double z, double top);

    // For tests and pictures.
    LHeightEditDlg& dialog() { return *dialog_; }
    QMenu& menu() { return menu_; }
    QAction& action() { return action_; }

public slots:
    void editLayerHegiht(float z);
    void editLayerHegiht();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The top of the models (mm); below the "no top" limit nothing is coloured or marked.
    static float modelTop();
    float heightAtRow(int y, float top) const;

    QAction action_;
    QMenu menu_;
    bool hover_ = false;
    QPoint mousePos_;
    float menuZ_ = 0;
    // A child of the main window (the message-box parent) so that it opens over it; the main
    // window may delete it first, so it is watched rather than owned.
    QPointer<LHeightEditDlg> dialog_;
};
