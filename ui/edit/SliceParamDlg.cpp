/*
 * Fills a two-column grid of labels from the G-code header values and hides the rows that have
 * nothing to show. setParams() keeps a copy of the values, because applyMachine() must decide
 * about the left extruder and platform rows again whenever the machine changes. Names come from
 * retranslate(), except that the right extruder's name also depends on the machine and is set in
 * both places. The dialog takes its size from the visible rows each time it is shown.
 */
#include "SliceParamDlg.h"

#include <QEvent>
#include <QGridLayout>

#include "app/LayoutUtil.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"

namespace {

constexpr TextId kTitleText = 30;  // "Slice Parameters"
constexpr TextId kCelsiusText = 0;
constexpr TextId kExtruderText = 177;
constexpr TextId kRightText = 178;
constexpr TextId kLineText = 237;
constexpr TextId kHexagonText = 238;
constexpr TextId kTriangleText = 239;
// Names of the rows, top to bottom; row 6 is named by the machine.
constexpr TextId kNames[SliceParamDlg::kRowCount] = {226, 229, 233, 234, 241, 242, kRightText, 179, 180};
// The values index both rows_ and kNames, so all three must keep the same order.
enum RowIndex { kLayerHeight, kShells, kDensity, kPattern, kPrintSpeed, kTravelSpeed, kRight, kLeft, kPlatform };

// Without a current machine the answer is no, and the left extruder row stays hidden.
bool twoExtruders() {
    const MachineDef* machine = UiStateMgr::instance().machine();
    return machine && machine->dualExtruder;
}

bool heatedPlatform() {
    const MachineDef* machine = UiStateMgr::instance().machine();
    return machine && machine->heatedPlatform;
}

// Empty when the pattern names none of the three.
QString patternText(const std::string& pattern) {
    // A case-sensitive search for a part of the name, first match wins: "rectilinear" contains
    // "line" and counts as lines.
    if (pattern.find("line") != std::string::npos) return UiTextTable::text(kLineText);
    if (pattern.find("hexagon") != std::string::npos) return UiTextTable::text(kHexagonText);
    if (pattern.find("triangle") != std::string::npos) return UiTextTable::text(kTriangleText);
    return {};
}

QString celsius(int degrees) { return QStringLiteral("%1%2").arg(degrees).arg(UiTextTable::text(kCelsiusText)); }

}  // namespace

void fitMinWidthToFontSize(QWidget* dialog, int level) {
    dialog->setMinimumWidth(level == 0 ? 320 : level == 1 ? 480 : 640);
}

SliceParamDlg::SliceParamDlg(QWidget* parent) : QDialog(parent) {
    setWindowFlags(windowFlags() | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    retranslate();
    auto* grid = new QGridLayout;
    for (int row = 0; row < kRowCount; ++row) {
        grid->addWidget(&rows_[row].name, row, 0);
        grid->addWidget(&rows_[row].value, row, 1);
    }
    newFramedLayout(this, QBoxLayout::LeftToRight)->addLayout(grid);
    UiStateMgr& state = UiStateMgr::instance();
    connect(&state, &UiStateMgr::fontSizeChanged, this, [this](int size) { fitMinWidthToFontSize(this, size); });
    connect(&state, &UiStateMgr::machineIdChanged, this, [this] { applyMachine(); });
    fitMinWidthToFontSize(this, state.fontSize());
}

bool SliceParamDlg::setParams(const graph::GcodeInfo& info) {
    // Stored before applyMachine() runs below, which reads the temperatures from this copy.
    info_ = info;
    // Six significant digits hide the error of widening a float: 0.2 would otherwise show as
    // 0.200000003.
    rows_[kLayerHeight].value.setText(QStringLiteral("%1mm").arg(static_cast<double>(info.layerHeight), 0, 'g', 6));
    showRow(kLayerHeight, info.layerHeight > 0);
    rows_[kShells].value.setText(QString::number(info.perimeterShells));
    showRow(kShells, info.perimeterShells > 0);
    // The density is a fraction: 0.15 is shown as 15%.
    rows_[kDensity].value.setText(QStringLiteral("%1%").arg(static_cast<double>(info.fillDensity) * 100, 0, 'g', 6));
    // Zero is a real density and is shown; only a negative one hides the row.
    showRow(kDensity, info.fillDensity >= 0);
    const QString pattern = patternText(info.fillPattern);
    rows_[kPattern].value.setText(pattern);
    showRow(kPattern, !pattern.isEmpty());
    rows_[kPrintSpeed].value.setText(QStringLiteral("%1mm/s").arg(info.basePrintSpeed));
    showRow(kPrintSpeed, info.basePrintSpeed > 0);
    rows_[kTravelSpeed].value.setText(QStringLiteral("%1mm/s").arg(info.travelSpeed));
    showRow(kTravelSpeed, info.travelSpeed > 0);
    rows_[kRight].value.setText(celsius(info.rightExtruderTemperature));
    // This row depends on the header alone; the left extruder and platform rows also need the
    // machine and are left to applyMachine().
    showRow(kRight, info.rightExtruderTemperature > 0);
    rows_[kLeft].value.setText(celsius(info.leftExtruderTemperature));
    rows_[kPlatform].value.setText(celsius(info.platformTemperature));
    applyMachine();
    // rowShown() asks for the hidden flag rather than for visibility, so the answer holds before
    // the dialog is on screen.
    for (int row = 0; row < kRowCount; ++row)
        if (rowShown(row)) return true;
    return false;
}

void SliceParamDlg::applyMachine() {
    showRow(kLeft, twoExtruders() && info_.leftExtruderTemperature > 0);
    showRow(kPlatform, heatedPlatform() && info_.platformTemperature > 0);
    rows_[kRight].name.setText(UiTextTable::textWithColon(twoExtruders() ? kRightText : kExtruderText));
}

void SliceParamDlg::showRow(int row, bool shown) {
    rows_[row].name.setVisible(shown);
    rows_[row].value.setVisible(shown);
}

void SliceParamDlg::showEvent(QShowEvent* event) {
    // Rows may have been hidden or shown since the last time, so the size is fitted again before
    // the dialog appears.
    adjustSize();
    QDialog::showEvent(event);
}

void SliceParamDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QDialog::changeEvent(event);
}

void SliceParamDlg::retranslate() {
    setWindowTitle(UiTextTable::text(kTitleText));
    for (int row = 0; row < kRowCount; ++row) rows_[row].name.setText(UiTextTable::textWithColon(kNames[row]));
    // The loop has just named this row as the right extruder, which is wrong for a machine with a
    // single one.
    rows_[kRight].name.setText(UiTextTable::textWithColon(twoExtruders() ? kRightText : kExtruderText));
}
