/*
 * Shows print time and filament lengths of the previewed file and starts the print, the weight
 * estimate or the parameter dialog from there. A loaded file, entry into the preview and a
 * language change during it all lead to updateGcodeInfo, which fills the labels and decides which
 * of them and which buttons show. onPrint later reads the hidden state of the left length as a
 * sign of how many extruders the file uses, so that refresh has to come first.
 */
#include "GinfoDlg.h"

#include <QEvent>
#include <QFileInfo>
#include <QVBoxLayout>

#include <cmath>

#include "app/LayoutUtil.h"
#include "app/MachineTable.h"
#include "app/MsgBox.h"
#include "app/TaskMgr.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "ui/main/GraphMgr.h"
#include "ui/printer/ComDatMgr.h"
#include "ui/printer/ConnectMgr.h"
#include "ui/printer/StartPrint.h"

namespace {

constexpr TextId kWeightText = 11;
constexpr TextId kInformationText = 14;
constexpr TextId kParamsText = 30;
constexpr TextId kWarningText = 35;
constexpr TextId kBackText = 109;
constexpr TextId kPrintText = 110;
constexpr TextId kTimeText = 161;
constexpr TextId kMaterialText = 162;
constexpr TextId kRightMaterialText = 163;
constexpr TextId kLeftMaterialText = 164;
constexpr TextId kHoursText = 165;
constexpr TextId kMinutesText = 166;
constexpr TextId kMetersText = 167;
constexpr TextId kOutOfRangeText = 490;
constexpr TextId kBusyText = 534;
constexpr TextId kDualOnSingleText = 539;
constexpr TextId kIndependentText = 541;

// Below this a length is a rounding rest, not filament.
constexpr float kNoFilamentMetres = 1e-6F;
// The estimate's time per extruder change on a machine whose extruders park independently.
constexpr float kIndependentSecondsPerLayer = 6;

void warn(TextId text) {
    MsgBox::show(QMessageBox::Warning, UiTextTable::text(kWarningText), UiTextTable::text(text), QMessageBox::Ok);
}

// An id missing from the catalogue counts as a machine with one extruder instead of letting the
// exception out.
bool machineHasTwoExtruders(int id) {
    try {
        return MachineTable::machine(id).dualExtruder;
    } catch (const std::runtime_error&) {
        return false;
    }
}

}  // namespace

// Negative and non-finite times count as 0, and up to 60 the time stays in minutes alone. Above
// that it is rounded before it is split, so the rest never reads 60: 119.7 becomes 120, thus 2
// hours 0 minutes, not 1 hour 60.
QString printTimeText(double minutes, const QString& hoursWord, const QString& minutesWord) {
    if (!std::isfinite(minutes) || minutes < 0) minutes = 0;
    if (minutes <= 60) return QStringLiteral("%1 %2").arg(QString::number(minutes, 'f', 0), minutesWord);
    const double whole = std::floor(minutes + 0.5);
    const double hours = std::floor(whole / 60);
    return QStringLiteral("%1 %2 %3 %4")
        .arg(QString::number(hours, 'f', 0), hoursWord, QString::number(whole - hours * 60, 'f', 0), minutesWord);
}

GinfoDlg::GinfoDlg()
    : OverlayDlg(QColor(15, 100, 180, 96)),
      weightDlg_(new EstimateWeightDlg(MsgBox::parent())),
      paramDlg_(new SliceParamDlg(MsgBox::parent())) {
    // The filter is a member of the panel itself, so it needs no separate clean-up.
    installEventFilter(&noEsc_);
    retranslate();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(newPairLayout(&timeTitle_, &time_, QBoxLayout::LeftToRight));
    layout->addLayout(newPairLayout(&materialTitle_, &material_, QBoxLayout::LeftToRight));
    layout->addLayout(newPairLayout(&leftTitle_, &left_, QBoxLayout::LeftToRight));
    layout->addLayout(newPairLayout(&weightBtn_, &paramsBtn_, QBoxLayout::LeftToRight));
    layout->addLayout(newPairLayout(&printBtn_, &backBtn_, QBoxLayout::LeftToRight));

    connect(&GraphMgr::instance(), &GraphMgr::gcodeLoaded, this, &GinfoDlg::updateGcodeInfo);
    connect(&UiStateMgr::instance(), &UiStateMgr::machineIdChanged, this, [this](int id) { onMachineIdChanged(id); });
    // The scene names the previewed file only once it shows the preview, which comes after the
    // load's signal: entering the preview refreshes the panel, so that an x3g file is recognised.
    connect(&UiStateMgr::instance(), &UiStateMgr::uiModeChanged, this, [this](int mode) {
        if (mode == 1) updateGcodeInfo();
    });
    connect(&weightBtn_, &QPushButton::clicked, this, &GinfoDlg::onEstimateWeight);
    // Opens the dialog with whatever setParams last gave it; updateGcodeInfo shows this button
    // only when that call returned true.
    connect(&paramsBtn_, &QPushButton::clicked, paramDlg_.data(), &QDialog::exec);
    connect(&printBtn_, &QPushButton::clicked, this, &GinfoDlg::onPrint);
    connect(&backBtn_, &QPushButton::clicked, this, &GinfoDlg::onBack);
}

GinfoDlg::~GinfoDlg() {
    // Both dialogs are children of MsgBox::parent(), not of this panel, and would otherwise
    // outlive it. Deleting a null pointer does nothing.
    delete weightDlg_.data();
    delete paramDlg_.data();
}

GinfoDlg::Parts GinfoDlg::parts() {
    return {&time_,      &materialTitle_, &material_, &leftTitle_, &left_,           &weightBtn_,
            &paramsBtn_, &printBtn_,      &backBtn_,  weightDlg_,  paramDlg_.data()};
}

void GinfoDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    OverlayDlg::changeEvent(event);
}

void GinfoDlg::retranslate() {
    timeTitle_.setText(UiTextTable::textWithColon(kTimeText));
    leftTitle_.setText(UiTextTable::textWithColon(kLeftMaterialText));
    materialTitle_.setText(UiTextTable::textWithColon(
        machineHasTwoExtruders(UiStateMgr::instance().machineId()) ? kRightMaterialText : kMaterialText));
    printBtn_.setText(UiTextTable::text(kPrintText));
    backBtn_.setText(UiTextTable::text(kBackText));
    weightBtn_.setText(UiTextTable::text(kWeightText));
    paramsBtn_.setText(UiTextTable::text(kParamsText));
    // The time and the lengths contain translated unit words, so they are built anew, but only
    // while the preview (mode 1) is showing.
    if (UiStateMgr::instance().uiMode() == 1) updateGcodeInfo();
}

// Without a machine, or with extruders that aren't separate, the estimate gets 0 as its extra
// time.
float GinfoDlg::secondsPerLayer() {
    const MachineDef* machine = UiStateMgr::instance().machine();
    return machine && machine->separatedExtruder ? kIndependentSecondsPerLayer : 0;
}

// A change of machine can alter the extra seconds and with them the time. The two lengths are
// fetched only because previewEstimate takes all three pointers.
void GinfoDlg::updateTime() {
    float minutes = 0, first = 0, second = 0;
    GraphMgr::instance().previewEstimate(&minutes, &first, &second, secondsPerLayer());
    time_.setText(printTimeText(minutes, UiTextTable::text(kHoursText), UiTextTable::text(kMinutesText)));
}

void GinfoDlg::updateGcodeInfo() {
    GraphMgr& graph = GraphMgr::instance();
    float minutes = 0, first = 0, second = 0;
    graph.previewEstimate(&minutes, &first, &second, secondsPerLayer());
    const QString meters = UiTextTable::text(kMetersText);
    // Title and value are shown or hidden together. A hidden value keeps its old text, so only its
    // visibility tells whether the extruder is used.
    const auto showLength = [&meters](QLabel& title, QLabel& value, float metres) {
        const bool shown = metres > kNoFilamentMetres;
        if (shown) value.setText(QStringLiteral("%1 %2").arg(QString::number(metres, 'f', 2), meters));
        title.setVisible(shown);
        value.setVisible(shown);
    };
    showLength(materialTitle_, material_, first);
    showLength(leftTitle_, left_, second);
    time_.setText(printTimeText(minutes, UiTextTable::text(kHoursText), UiTextTable::text(kMinutesText)));

    // Lower case, so that "part.X3G" is compared as "x3g".
    const QString suffix = QFileInfo(graph.projectName()).suffix().toLower();
    // For such a file neither the parameters nor printing are offered. The time and lengths above
    // are already up to date when this returns.
    if (graph.x3gSuffixes().contains(suffix)) {
        paramsBtn_.hide();
        printBtn_.hide();
        return;
    }
    graph::GcodeInfo info;
    graph.gcodeInfo(&info);
    // The call hands the file's data to the dialog and its result decides on the button, so it has
    // to run at each refresh, not only when the button is clicked.
    paramsBtn_.setVisible(paramDlg_ && paramDlg_->setParams(info));
    printBtn_.show();
}

// Uses the id from the signal for the title, while the time goes by the machine in the UI state.
void GinfoDlg::onMachineIdChanged(int id) {
    materialTitle_.setText(UiTextTable::textWithColon(machineHasTwoExtruders(id) ? kRightMaterialText : kMaterialText));
    updateTime();
}

// Asks for the lengths again instead of reading the labels, which are rounded to two decimals.
void GinfoDlg::onEstimateWeight() {
    float minutes = 0, first = 0, second = 0;
    GraphMgr::instance().previewEstimate(&minutes, &first, &second, secondsPerLayer());
    if (weightDlg_) weightDlg_->estimate(first, second);
}

// The checks run in order and the first that fails ends the attempt. The connection comes before
// the tool count, which is read from the printer's data only after doConnect has succeeded.
void GinfoDlg::onPrint() {
    if (TaskMgr::instance().isBusy()) {
        MsgBox::show(QMessageBox::Information, UiTextTable::text(kInformationText), UiTextTable::text(kBusyText),
                     QMessageBox::Ok);
        return;
    }
    if (!ConnectMgr::instance()->doConnect()) return;
    GraphMgr& graph = GraphMgr::instance();
    // A left length that isn't hidden means the file uses the second extruder. isHidden looks at
    // the label's own flag, so the answer doesn't depend on the panel being on screen.
    if (ComDatMgr::instance()->info.toolCount != 2 && !left_.isHidden()) return warn(kDualOnSingleText);
    const MachineDef* machine = UiStateMgr::instance().machine();
    // A mode other than 0, duplicate or mirrored, needs separate extruders; an unknown machine
    // counts as having none.
    if (graph.extruderMode() != 0 && !(machine && machine->separatedExtruder)) return warn(kIndependentText);
    if (!graph.previewInVolume()) return warn(kOutOfRangeText);
    startPrint(graph.projectName());
}

// Returns to mode 0, in which EditMenu restores the edit mode of its checked button.
void GinfoDlg::onBack() { UiStateMgr::instance().setUiMode(0, this); }
