#pragma once
// The expert slicing dialog "Print (Expert Mode)": the machine's user profiles and built-in presets
// (by quality level), every parameter in the expert tabs, what to do after slicing, and the
// profile commands Save Configuration, Save As New, Remove and Restore Defaults. While the variable
// layer heights are edited over the 3D view it hides, and comes back as it was left.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "SliceExpertTab.h"
#include "ui/main/ConfigDlg.h"

class SliceDlgExpert : public ConfigDlg {
    Q_OBJECT
public:
    explicit SliceDlgExpert(QWidget* parent = nullptr);

    // The buttons that stand for Add Raft and Add Brim in the raft-or-brim questions.
    static constexpr QMessageBox::StandardButton kAddRaft = QMessageBox::Yes;
    static constexpr QMessageBox::StandardButton kAddBrim = QMessageBox::Apply;

    // The questions before slicing; they may add a wall, a raft or a brim to the record. False
    // stops the request.
    bool checkBeforeSlice(SolutionExpert& record);
    // Whether the printer can print what the tabs set up (a left extruder needs a second one): the
    // connected printer, or else the machine.
    bool canPrintOutput() const;

    SliceExpertTab& tabs() { return tabs_; }
    QComboBox& profileList() { return profiles_; }
    QComboBox& qualityList() { return qualities_; }
    QCheckBox& previewCheck() { return preview_; }
    QCheckBox& printCheck() { return print_; }
    QPushButton& saveAsButton() { return saveAs_; }
    QPushButton& removeButton() { return remove_; }
    QPushButton& defaultsButton() { return defaults_; }
    QPushButton& okButton() { return okBtn; }
    QPushButton& cancelButton() { return cancelBtn; }
    QPushButton& saveButton() { return saveBtn; }

public slots:
    // loadConfig: re-read the stored choice of profile and the after-slice flags first.
    int exec(bool loadConfig);
    int exec() override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void onConfigChanged();
    void onLoadDefault();
    void onOk();
    void onDoWhatChanged();
    void onFontSizeChanged(int size);
    void onMachineIdChanged();
    void onPrefChanged();
    void onSlnChanged();
    void onSaveConfig();
    void onSaveAsNew();
    void onRemove();
    void onUiModeChanged(int mode, int lastMode);

private:
    void buildLayout();
    void retranslate();
    void fillProfiles(const QString& name);
    void fillQualities(int count, int index);
    bool isUserProfile() const;
    QString currentName() const;
    int currentQuality() const;
    void warn(TextId text);
    bool askRaftOrBrim(TextId question, SolutionExpert& record, bool usesRight);

    QLabel doWhat_;
    QCheckBox preview_;
    QCheckBox print_;
    QLabel profileLabel_;
    QComboBox profiles_;
    QComboBox qualities_;
    QPushButton saveAs_;
    QPushButton remove_;
    SliceExpertTab tabs_;
    QPushButton defaults_;
    bool widthsPending_ = true;
    bool hiddenForHeights_ = false;  // hid itself when layer-height editing began: comes back at its end
};
