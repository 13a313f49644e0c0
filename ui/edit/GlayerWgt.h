#pragma once
// The layer slider on the left of the 3D view in print-file preview: a slider and a number field
// choose up to which layer the preview is drawn. Layers count from 1.
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QWidget>

class IntValidator;

class GlayerWgt : public QWidget {
    Q_OBJECT
public:
    GlayerWgt();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onFontSizeChanged(int size);
    void onLayerChanged();
    void onUiModeChanged(int mode);

private:
    void fitCaption();

    QLabel caption_;
    QSlider slider_;
    QLineEdit field_;
    IntValidator* validator_;  // owned by this widget
};
