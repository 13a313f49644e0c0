#pragma once
// The more-options tabs of the basic slicing dialog: the values of the preset for the current
// machine, materials and quality (layers, shells, infill, speeds, temperatures), the cooling fan
// and the pause heights. Shows the stored preset, writes edits back on request, restores the
// built-in values and moves the values into the slicing job.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVector>

#include <array>

#include "app/ConfigMgr.h"
#include "engine/SliceJob.h"
#include "ui/edit/PauseEditDlg.h"

class SliceMoreTab : public QTabWidget {
    Q_OBJECT
public:
    SliceMoreTab();

    // Material ids r (right) and l (left), -1 for an extruder not in use. changed tells whether a
    // stored fan or pause value could not be shown as stored.
    void loadConfig(int quality, int r, int l, bool& changed);
    void showPreset(int quality, int r, int l);
    void loadDefault(int quality, int r, int l);
    void updateTemperatureRows(int r, int l);
    void updatePlatformRow();
    int fanState(int r, int l) const;
    void fillJob(SliceJob& job, int r, int l) const;
    void saveConfig(int quality, int r, int l, SliceConfig& settings);

    // The controls by their settings role, for tests and screenshots.
    enum Field { LayerHeight, FirstLayerHeight, Shells, TopSolid, BottomSolid, Density, PrintSpeed, TravelSpeed,
                 RightTemp, LeftTemp, PlatTemp, FanHeight, kFieldCount };
    QDoubleSpinBox& field(Field f) { return spins_[f]; }
    QComboBox& patternList() { return pattern_; }
    QComboBox& combineList() { return combine_; }
    QComboBox& fanList() { return fan_; }
    QComboBox& pauseList() { return pauses_; }
    QPushButton& editPauseButton() { return editPause_; }
    PauseEditDlg& pauseDialog() { return pauseDlg_; }

signals:
    void configChanged();

public slots:
    void adjustWgtsSize();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildPages();
    void retranslate();
    void showSolution(const Solution& s, int r, int l);
    void showPauses();
    void onLayerHeightChanged();
    void onFanCtrlChanged();
    void onModelSizeChanged();
    void onEditPause();
    void onMachineIdChanged();
    void setRowShown(int row, bool shown);

    std::array<QDoubleSpinBox, kFieldCount> spins_;
    QComboBox pattern_;
    QComboBox combine_;
    QComboBox fan_;
    QComboBox pauses_;
    QPushButton editPause_;
    enum Row { RowLayer, RowFirst, RowShells, RowTop, RowBottom, RowDensity, RowPattern, RowCombine, RowPrint,
               RowTravel, RowRight, RowLeft, RowPlat, RowFan, RowFanHeight, RowPause, kRowCount };
    std::array<QLabel, kRowCount> labels_;
    std::array<QWidget*, kRowCount> controls_{};
    PauseEditDlg pauseDlg_;
    QVector<double> pauseList_;
    const Solution* currentPreset_ = nullptr;
    bool widthsPending_ = true;
};
