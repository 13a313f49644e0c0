#pragma once
// Turns the filament length of one extruder of the previewed print file into a weight, for
// filament 1.75 mm thick and the density of a chosen material.
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>

// Grams of filament 1.75 mm thick: one metre of it holds 2.405... cm³.
double filamentWeightGrams(double metres, double densityGramsPerCm3);

class EstimateWeightDlg : public QDialog {
    Q_OBJECT
public:
    explicit EstimateWeightDlg(QWidget* parent);

    // Lengths in metres; one at or below a micrometre gets no row. Runs the dialog modally.
    int estimate(float firstMetres, float secondMetres);

    // For tests and pictures: the result as shown.
    QString resultText() const { return result_.text(); }
    QComboBox& lengths() { return lengths_; }
    QComboBox& materials() { return materials_; }
    QDoubleSpinBox& density() { return density_; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void onFontSizeChanged(int size);
    void onMaterialChanged();
    void onRecaclulate();

private:
    void retranslate();

    QLabel lengthLabel_;
    QComboBox lengths_;
    QLabel materialLabel_;
    QComboBox materials_;
    QLabel densityLabel_;
    QDoubleSpinBox density_;
    QLabel resultLabel_;
    QLineEdit result_;
};
