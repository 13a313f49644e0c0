#pragma once
// The content of the basic slicing dialog: what to do after slicing, the machine, the material of
// each extruder, supports, raft, quality, wall and brim, and behind "More Options >>" the preset's
// values. Loads and saves the "slice" settings, keeps the choices fitting the machine and the
// models, and fills the slicing job from its controls.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <array>

#include "SliceMoreTab.h"
#include "engine/SliceJob.h"

class SliceCfgWgt : public QWidget {
    Q_OBJECT
public:
    SliceCfgWgt();

    // changed: what is shown differs from what is stored. compareOnly keeps the after-slice choices.
    void loadConfig(bool& changed, bool compareOnly);
    void saveConfig();
    void fillJob(SliceJob& job) const;
    // Material ids, -1 for an extruder not in use.
    void selectedMaterials(int& right, int& left) const;
    void materialsInUse(int& right, int& left) const;
    // Whether the printer (connected, or else the machine type) has the extruders in use.
    bool extrudersAvailable() const;
    void afterSliceChoices(bool& preview, bool& print) const;

    // The controls, for tests and screenshots.
    QCheckBox& previewCheck() { return preview_; }
    QCheckBox& printCheck() { return print_; }
    QComboBox& rightMaterialList() { return materialR_; }
    QComboBox& leftMaterialList() { return materialL_; }
    QComboBox& supportList() { return support_; }
    QComboBox& raftList() { return raft_; }
    QRadioButton& qualityButton(int id) { return quality_[id]; }
    QCheckBox& wallCheck() { return wall_; }
    QCheckBox& brimCheck() { return brim_; }
    QPushButton& moreButton() { return more_; }
    QPushButton& defaultsButton() { return defaults_; }
    SliceMoreTab& moreTab() { return moreTab_; }

signals:
    void configChanged();
    void sizeChanged();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void retranslate();
    void onLoadDefault();
    void onMachineChanged(int machineId, int lastMachineId);
    void onMaterialChanged();
    void onPrintChanged();
    void onListChanged();
    void onShowMore(bool show);
    void onSolutionChanged(bool checked);
    void updateMaterialRows(int rightId, int leftId, bool& changed);
    void fillMaterialList(QComboBox& list, int id, bool& changed);
    void fillExtruderChoices(QComboBox& list, int value, bool& changed);
    void updateQualityChoices();
    void applyPreset();
    void equalizeLabels();
    void adjustAndTell();
    int quality() const;
    void selectRaftForUno();

    QLabel wantLabel_;
    QCheckBox preview_;
    QCheckBox print_;
    QLabel machineLabel_;
    QComboBox machine_;
    QLabel materialRLabel_;
    QComboBox materialR_;
    QLabel materialLLabel_;
    QComboBox materialL_;
    QLabel supportLabel_;
    QComboBox support_;
    QLabel raftLabel_;
    QComboBox raft_;
    QLabel qualityLabel_;
    std::array<QRadioButton, 4> quality_;
    QButtonGroup qualityGroup_;
    QCheckBox wall_;
    QCheckBox brim_;
    QPushButton more_;
    SliceMoreTab moreTab_;
    QPushButton defaults_;
    bool configLoaded_ = false;
    bool widthsPending_ = true;
};
