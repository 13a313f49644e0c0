#pragma once
// The nine tabs of the expert slicing dialog: every value of an expert profile, with the rules that
// show, hide, enable and limit the fields by the machine, the models and each other's values. A
// view of one SolutionExpert record at a time: fromRecord shows a record, toRecord writes it back.
// Every field widget is named after its record field (QObject::objectName), for the dialog's tests.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <vector>

#include "engine/SolutionExpert.h"
#include "ui/edit/HeightTempDlg.h"
#include "ui/edit/PauseEditDlg.h"

class SliceExpertTab : public QTabWidget {
    Q_OBJECT
public:
    SliceExpertTab();

    // includeDisabled: take disabled widgets' values too; clearDisabled: write their neutral values
    // instead of keeping the record's (slicing), see the three uses in the expert dialog.
    void toRecord(SolutionExpert& record, bool includeDisabled, bool clearDisabled) const;
    void fromRecord(const SolutionExpert& record);
    void updateForMachine();
    // The extruders the job will use: the models' and those that raft, support or brim are given.
    void usedExtruders(bool& right, bool& left) const;

    QDoubleSpinBox& number(const char* field) const;
    QComboBox& choice(const char* field) const;
    QLabel& labelOf(const QWidget& field) const;
    QComboBox& solubleList() { return soluble_; }
    QPushButton& adaptButton() { return adapt_; }
    QPushButton& editLayerHeightsButton() { return editLayers_; }
    QComboBox& pauseList() { return pauses_; }
    QComboBox& heightTempList(bool left) { return left ? tempsL_ : tempsR_; }
    QPushButton& editPauseButton() { return editPause_; }
    QPushButton& editHeightTempButton(bool left) { return left ? editTempsL_ : editTempsR_; }
    PauseEditDlg& pauseDialog() { return pauseDlg_; }
    HeightTempDlg& heightTempDialog() { return heightTempDlg_; }
    QWidget& solubleGroup() const { return *groups_[kSolubleGroup]; }
    QWidget& fanGroup() const { return *groups_[kFanGroup]; }
    QWidget& pauseGroup() const { return *groups_[kPauseGroup]; }

    static constexpr int kSolubleGroup = 13;
    static constexpr int kFanGroup = 23;
    static constexpr int kPauseGroup = 28;

signals:
    void configChanged();

private slots:
    void onEditPause();
    void onEditHeightTemp();
    void onEditVariableLayerHeight();
    void onExtruderUseChanged();
    void onFanModeChanged();
    void onInfillPatternChanged();
    void onLayerHeightModeChanged();
    void onLayerHeightChanged();
    void onMachineIdChanged();
    void onModelSizeChanged();
    void onPerimeterStartModeChanged();
    void onVaseModeChanged();
    void onAdaptSolubleSupport();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Row {
        QLabel* label = nullptr;
        QWidget* field = nullptr;
    };
    void buildRows();
    void createLayout();
    void createConnections();
    void retranslate();
    void showRow(QWidget& field, bool shown, bool enable);
    void showListRow(bool left, bool used);
    int choiceValue(const char* field) const;
    QWidget* fieldWidget(const char* field) const;
    void fillHeightTemps(QComboBox& list, const QVector<QPointF>& points);
    void fillPauses(const QVector<double>& heights);

    std::vector<Row> rows_;
    std::vector<QWidget*> groups_;
    QComboBox soluble_;
    QPushButton adapt_;
    QPushButton editLayers_;
    QLabel pauseLabel_;
    QComboBox pauses_;
    QPushButton editPause_;
    QLabel tempsRLabel_;
    QComboBox tempsR_;
    QPushButton editTempsR_;
    QLabel tempsLLabel_;
    QComboBox tempsL_;
    QPushButton editTempsL_;
    HeightTempDlg heightTempDlg_;
    PauseEditDlg pauseDlg_;
    double topLayersBeforeVase_ = 0;
    bool widthsPending_ = false;
};
