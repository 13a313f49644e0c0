#pragma once
// Turns a picture into a relief model: loads the picture the file loader chose, proposes sizes from
// its pixel size and the current machine's build volume, lets the user choose shape and sizes, and
// hands the picture with the relief parameters to the relief job. The choices of the last OK are
// the starting point of the next picture.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>

#include "graph/ReliefParams.h"
#include "ui/main/ConfigDlg.h"

// The millimetres per pixel of a size preset: the sample step, raised to lo, lowered to hi (hi wins).
double presetScale(double step, double lo, double hi);

class Img2StlDlg : public ConfigDlg {
    Q_OBJECT
public:
    explicit Img2StlDlg(QWidget* parent);

    enum RowIndex {
        kShape, kMode, kEquatorial, kBase, kMaxThickness, kPattern, kTopSolid, kBottomSolid,
        kWidth, kDepth, kHeight, kTopDiameter, kBottomDiameter, kEllipsoid, kRowCount
    };
    // For tests and pictures.
    QLabel& label(int row) { return labels_[row]; }
    QWidget* field(int row) const { return fields_[row]; }
    QComboBox& shapeBox() { return shape_; }
    QDoubleSpinBox* spin(int row) const { return qobject_cast<QDoubleSpinBox*>(fields_[row]); }
    QPushButton& ok() { return okBtn; }
    QPushButton& cancel() { return cancelBtn; }
    const QImage& picture() const { return picture_; }
    // The record OK would hand to the relief job.
    ReliefParams params() const;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void onFontSizeChanged(int size);
    void onImageSelected(QString fileName);
    void onOk();
    void onCancel();
    void onShapeChanged();
    void onThicknessChanged();
    void onPlaneSizeChanged();
    void onConeSizeChanged();

private:
    void retranslate();
    void runSizePreset();
    void planePreset();
    void spherePreset();
    void cylinderPreset();
    // Reads the picture unless its header declares too many pixels; null image on failure.
    static QImage readPicture(const QString& fileName);
    void storeSettings();

    QImage picture_;
    QString fileName_;
    QLabel labels_[kRowCount];
    QComboBox shape_;
    QComboBox mode_;
    QDoubleSpinBox equatorial_;
    QDoubleSpinBox base_;
    QDoubleSpinBox maxThickness_;
    QDoubleSpinBox pattern_;
    QDoubleSpinBox topSolid_;
    QDoubleSpinBox bottomSolid_;
    QDoubleSpinBox width_;
    QDoubleSpinBox depth_;
    QDoubleSpinBox height_;
    QDoubleSpinBox topDiameter_;
    QDoubleSpinBox bottomDiameter_;
    QComboBox ellipsoid_;
    QWidget* fields_[kRowCount];
    bool presetsSuppressed_ = false;
    bool planePresetRunning_ = false;
    bool cylinderPresetRunning_ = false;
    bool alignLabels_ = false;
    const float sampleStep_ = 0.2F;
};
