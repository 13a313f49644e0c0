/*
 * Shows and edits one stored slicing preset, chosen by quality and by the material ids r and l of
 * the right and left extruders, where -1 marks an extruder not in use. loadConfig fills the fields
 * from the store, fillJob turns them into slice parameters, and saveConfig writes them back. A row
 * that does not apply is disabled as well as hidden, and the output methods test the enabled state
 * to decide what to pass on or keep. currentPreset_ remembers which preset is on screen, so that
 * showing it again does not overwrite edits. The machine in UiStateMgr must be set before
 * construction.
 */
#include "SliceMoreTab.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTabBar>

#include <algorithm>
#include <cmath>

#include "app/MachineTable.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "ui/main/GraphMgr.h"

namespace {

struct RowText {
    TextId label;
    TextId tip;
};
// Label and tooltip of each row, in the order of the rows.
constexpr RowText kRowTexts[] = {{226, 555}, {227, 556}, {229, 566}, {230, 579}, {231, 580}, {233, 581},
                                 {234, 582}, {235, 655}, {241, 656}, {242, 558}, {212, 562}, {213, 562},
                                 {244, 563}, {246, 642}, {253, 643}, {18, 648}};
constexpr TextId kTabTitles[] = {226, 228, 232, 240, 243, 245};
// The first row of each page; the last page ends at the row count.
constexpr int kPageStarts[] = {0, 2, 5, 8, 10, 13, 16};

// Starting limits of a spin box; the machine, the layer height and the model height later move
// some of them.
struct SpinRange {
    double min, max, step;
    int decimals;
    const char* suffix;  // "C" for the Celsius sign
};
// Indexed by Field, not by row: the combo box rows have no entry here, so from the speeds on the
// two orders differ.
constexpr SpinRange kRanges[] = {{0.05, 0.4, 0.01, 2, "mm"}, {0.05, 0.4, 0.01, 2, "mm"}, {1, 10, 1, 0, ""},
                                 {1, 30, 1, 0, ""},          {1, 30, 1, 0, ""},          {0, 100, 5, 0, "%"},
                                 {10, 200, 10, 0, "mm/s"},   {10, 200, 10, 0, "mm/s"},   {0, 255, 5, 0, "C"},
                                 {0, 255, 5, 0, "C"},        {0, 120, 5, 0, "C"},        {0, 300, 1, 2, "mm"}};

// The engine's parameter file holds platform temperatures up to this.
constexpr double kMaxPlatTemp = 120;

const MachineDef& machine() { return *UiStateMgr::instance().machine(); }

// An extruder not in use never asks for cooling; the test must come first, because -1 is no
// material to look up.
bool needsCooling(int m) { return m != -1 && MachineTable::material(m).coolingFan; }

// A value the list does not offer leaves the current selection as it is.
void selectData(QComboBox& list, int data) {
    const int index = list.findData(data);
    if (index >= 0) list.setCurrentIndex(index);
}

// The stored preset of the choice, or null when the store has none of that quality.
Solution* storedPreset(int quality, int r, int l) {
    // One material, or the same one on both sides, uses the single-material table; only two
    // different ones use the pair table. For r = 2, l = -1 the material is 2; for r = -1, l = 3 it
    // is 3. The size is checked before an entry is fetched.
    ConfigMgr& config = ConfigMgr::instance();
    const int m = UiStateMgr::instance().machineId();
    const bool single = l == -1 || r == l || r == -1;
    const int material = l == -1 ? r : l;
    const QVector<Solution>* table = single ? &config.solutions[m][material]
                                            : &config.mixedSolutions[m][materialPairKey(l, r)];
    if (quality < 0 || quality >= table->size()) return nullptr;
    return single ? &config.solution(m, material, quality) : &config.mixedSolution(m, l, r, quality);
}

// A combination without built-in presets is reported by an exception, turned here into null so
// that loadDefault can leave the fields alone.
const QVector<Solution>* builtInPresets(int r, int l) {
    const int m = UiStateMgr::instance().machineId();
    try {
        if (l == -1) return &MachineTable::materialPresets(m, r);
        if (r == l || r == -1) return &MachineTable::materialPresets(m, l);
        return &MachineTable::pairPresets(m, r, l);
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

}  // namespace

SliceMoreTab::SliceMoreTab() : pauseDlg_(this) {
    // The range goes in while the box still has its default two decimals, enough for the 0.05 mm
    // minimum.
    for (int f = 0; f < kFieldCount; ++f) {
        const SpinRange& range = kRanges[f];
        spins_[f].setRange(range.min, range.max);
        spins_[f].setSingleStep(range.step);
        spins_[f].setDecimals(range.decimals);
    }
    // Items get only their data here; retranslate fills in the texts. Code reads the data, not the
    // index, so the texts can change freely.
    pattern_.addItem(QString(), 0);
    pattern_.addItem(QString(), 1);
    pattern_.addItem(QString(), 2);
    combine_.addItem(QString(), 1);
    for (int data = 0; data <= 5; ++data) fan_.addItem(QString(), data);
    // The order must match kRowTexts and kPageStarts, and the array must be filled before
    // buildPages and retranslate, which reach the controls through it.
    QWidget* const controls[kRowCount] = {
        &spins_[LayerHeight], &spins_[FirstLayerHeight], &spins_[Shells], &spins_[TopSolid], &spins_[BottomSolid],
        &spins_[Density], &pattern_, &combine_, &spins_[PrintSpeed], &spins_[TravelSpeed], &spins_[RightTemp],
        &spins_[LeftTemp], &spins_[PlatTemp], &fan_, &spins_[FanHeight], &pauses_};
    std::copy(std::begin(controls), std::end(controls), controls_.begin());
    buildPages();
    retranslate();
    tabBar()->setUsesScrollButtons(false);
    for (int f = 0; f < kFieldCount; ++f)
        connect(&spins_[f], qOverload<double>(&QDoubleSpinBox::valueChanged), this, &SliceMoreTab::configChanged);
    connect(&pattern_, qOverload<int>(&QComboBox::currentIndexChanged), this, &SliceMoreTab::configChanged);
    connect(&combine_, qOverload<int>(&QComboBox::currentIndexChanged), this, &SliceMoreTab::configChanged);
    // A layer height change also updates the combine list and the first layer's minimum, so
    // configChanged is emitted more than once for one edit; listeners must tolerate that.
    connect(&spins_[LayerHeight], qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            [this] { onLayerHeightChanged(); });
    connect(&fan_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { onFanCtrlChanged(); });
    connect(&editPause_, &QPushButton::clicked, this, [this] { onEditPause(); });
    connect(&GraphMgr::instance(), &GraphMgr::projStateUpdated, this, [this] { onModelSizeChanged(); });
    connect(&UiStateMgr::instance(), &UiStateMgr::machineIdChanged, this, [this] { onMachineIdChanged(); });
    // Signals report only later changes, so both handlers run once by hand to set the machine's
    // limits and fill the combine list, which so far has one item.
    onMachineIdChanged();
    onLayerHeightChanged();
}

// The layouts make the pages parents of the member widgets. Members are destroyed before the
// QTabWidget base deletes its pages, so no widget is deleted twice.
void SliceMoreTab::buildPages() {
    for (int page = 0; page < 6; ++page) {
        auto* widget = new QWidget;
        auto* grid = new QGridLayout(widget);
        int line = 0;
        for (int row = kPageStarts[page]; row < kPageStarts[page + 1]; ++row, ++line) {
            grid->addWidget(&labels_[row], line, 0);
            if (row != RowPause) {
                grid->addWidget(controls_[row], line, 1);
                continue;
            }
            auto* pause = new QHBoxLayout;
            pause->addWidget(controls_[row], 1);
            pause->addWidget(&editPause_);
            grid->addLayout(pause, line, 1);
        }
        grid->setColumnStretch(1, 1);
        // The empty line after the last row takes the spare height, which keeps the rows at the
        // top of the page.
        grid->setRowStretch(line, 1);
        addTab(widget, QString());
    }
}

void SliceMoreTab::retranslate() {
    for (int page = 0; page < 6; ++page) setTabText(page, UiTextTable::text(kTabTitles[page]));
    const bool two = machine().dualExtruder;
    for (int row = 0; row < kRowCount; ++row) {
        // With one extruder the right row is the only one, so its label does not name a side;
        // updateTemperatureRows makes the same choice.
        const TextId label = row == RowRight && !two ? 211 : kRowTexts[row].label;
        labels_[row].setText(UiTextTable::textWithColon(label));
        labels_[row].setToolTip(UiTextTable::text(kRowTexts[row].tip));
        controls_[row]->setToolTip(UiTextTable::text(kRowTexts[row].tip));
    }
    editPause_.setText(UiTextTable::text(149));
    editPause_.setToolTip(UiTextTable::text(649));
    for (int f = 0; f < kFieldCount; ++f) {
        const QString suffix = QString::fromLatin1(kRanges[f].suffix);
        spins_[f].setSuffix(suffix == QLatin1String("C") ? UiTextTable::text(0) : suffix);
    }
    const TextId patterns[] = {237, 238, 239};
    for (int i = 0; i < 3; ++i) pattern_.setItemText(i, UiTextTable::text(patterns[i]));
    combine_.setItemText(0, UiTextTable::text(210));
    // Item i holds the data i + 1, so index 1 reads as two layers. Item 0 has a text of its own.
    for (int i = 1; i < combine_.count(); ++i) combine_.setItemText(i, UiTextTable::text(236).arg(i + 1));
    for (int i = 0; i < 6; ++i) fan_.setItemText(i, UiTextTable::text(247 + i));
    showPauses();
}

// Enabled is set together with visible because isVisible is also false for a row on a page that is
// not in front, and so cannot tell whether the row applies.
void SliceMoreTab::setRowShown(int row, bool shown) {
    labels_[row].setVisible(shown);
    labels_[row].setEnabled(shown);
    controls_[row]->setVisible(shown);
    controls_[row]->setEnabled(shown);
}

void SliceMoreTab::showPauses() {
    pauses_.clear();
    for (const double height : pauseList_) pauses_.addItem(PauseEditDlg::formatItem(height));
}

void SliceMoreTab::showSolution(const Solution& s, int r, int l) {
    // The layer height goes first: its handler synchronously sets the first layer's minimum and
    // the combine choices the later lines depend on. At 0.2 mm the list ends at 2, so a stored
    // count of 3 is not selected.
    spins_[LayerHeight].setValue(s.layerHeight);
    spins_[FirstLayerHeight].setValue(s.firstHeight);
    spins_[Shells].setValue(s.shellCnt);
    spins_[TopSolid].setValue(s.topSolidCnt);
    spins_[BottomSolid].setValue(s.bottomSolidCnt);
    spins_[Density].setValue(s.infillDensity);
    selectData(pattern_, s.infillPattern);
    selectData(combine_, s.infillCombineCnt);
    spins_[PrintSpeed].setValue(s.baseSpeed);
    spins_[TravelSpeed].setValue(s.travelSpeed);
    // A two-material preset keeps the lower material id's temperature first.
    const bool swapped = r != -1 && l != -1 && r != l && r > l;
    // With r = 5 and l = 2 the preset's rightTemp belongs to material 2, so the right field takes
    // leftTemp. With r = 2 and l = 5 nothing is swapped.
    spins_[RightTemp].setValue(swapped ? s.leftTemp : s.rightTemp);
    spins_[LeftTemp].setValue(swapped ? s.rightTemp : s.leftTemp);
    spins_[PlatTemp].setValue(s.platTemp);
}

// Compares addresses, not contents: the preset already on screen is not reloaded, which keeps
// unsaved edits.
void SliceMoreTab::showPreset(int quality, int r, int l) {
    const Solution* preset = storedPreset(quality, r, l);
    if (!preset || preset == currentPreset_) return;
    showSolution(*preset, r, l);
    currentPreset_ = preset;
}

// Sets changed when a stored fan choice or pause height is unusable and was replaced or dropped;
// it never clears the flag, so the caller must initialise it.
void SliceMoreTab::loadConfig(int quality, int r, int l, bool& changed) {
    const SliceConfig& settings = ConfigMgr::instance().slice;
    // Forgetting the shown preset forces showPreset to reload the fields even if the choice is the
    // same.
    currentPreset_ = nullptr;
    updateTemperatureRows(r, l);
    updatePlatformRow();
    showPreset(quality, r, l);
    const bool fanControl = machine().coolingFan;
    setRowShown(RowFan, fanControl);
    if (fan_.findData(settings.fan) < 0) changed = true;
    // An unknown choice gives index -1, which becomes the first item.
    fan_.setCurrentIndex(std::max(0, fan_.findData(settings.fan)));
    spins_[FanHeight].setValue(settings.fanOnHeight);
    // Set directly, since the combo box emits nothing when its index stays the same and
    // onFanCtrlChanged would then not run.
    setRowShown(RowFanHeight, fanControl && fan_.currentData().toInt() == 4);
    const bool pausing = machine().pauseAtHeights;
    setRowShown(RowPause, pausing);
    editPause_.setVisible(pausing);
    pauseList_.clear();
    for (const double height : settings.pauseHeights) {
        // NaN, infinite and negative heights are left out of the list, so the next saveConfig also
        // removes them from the settings.
        if (std::isfinite(height) && height >= 0) pauseList_.append(height);
        else changed = true;
    }
    showPauses();
}

// Changes only the fields; the stored preset stays as it is until saveConfig. Without a built-in
// preset of this quality the preset fields keep their values.
void SliceMoreTab::loadDefault(int quality, int r, int l) {
    fan_.setCurrentIndex(0);
    if (!pauseList_.isEmpty()) {
        pauseList_.clear();
        showPauses();
        emit configChanged();
    }
    const QVector<Solution>* presets = builtInPresets(r, l);
    if (presets && quality >= 0 && quality < presets->size()) showSolution((*presets)[quality], r, l);
}

void SliceMoreTab::updateTemperatureRows(int r, int l) {
    labels_[RowRight].setText(UiTextTable::textWithColon(machine().dualExtruder ? 212 : 211));
    setRowShown(RowRight, r != -1);
    setRowShown(RowLeft, l != -1);
}

void SliceMoreTab::updatePlatformRow() { setRowShown(RowPlat, machine().heatedPlatform); }

// Choices 2 to 5 become states 1 to 4, so choice 4, the one with a height, gives 3. Choice 0 is
// decided by the machine and by whether a material in use needs cooling. A disabled fan row gives
// 0.
int SliceMoreTab::fanState(int r, int l) const {
    if (!fan_.isEnabled()) return 0;
    const int choice = fan_.currentData().toInt();
    if (choice == 1) return 0;
    if (choice >= 2) return choice - 1;
    const bool cooling = needsCooling(r) || needsCooling(l);
    if (UiStateMgr::instance().machineId() == 9) return cooling ? 0 : 2;
    return cooling ? 2 : 4;
}

void SliceMoreTab::fillJob(SliceJob& job, int r, int l) const {
    SliceParams& p = job.params;
    const auto whole = [this](Field f) { return static_cast<int>(spins_[f].value()); };
    // A heater whose row is disabled gets 0 instead of the value left in its hidden field.
    const auto used = [this, &whole](Field f) { return spins_[f].isEnabled() ? whole(f) : 0; };
    p.layerHeight = static_cast<float>(spins_[LayerHeight].value());
    p.firstLayerHeight = static_cast<float>(spins_[FirstLayerHeight].value());
    p.shell.count = whole(Shells);
    p.infill.topSolidCnt = whole(TopSolid);
    p.infill.bottomSolidCnt = whole(BottomSolid);
    p.infill.density = static_cast<float>(spins_[Density].value() / 100);
    const int shape = pattern_.currentData().toInt();
    p.infill.shape = shape == 0 || shape == 1 ? shape : 2;
    const int combine = combine_.currentData().toInt();
    p.infill.sparseCombineCnt = combine;
    // Solid infill is combined up to 0.2 mm; the epsilon keeps 0.1 mm (also as a float) at 2 layers.
    const int solidLayers = static_cast<int>(0.2 / p.layerHeight + 0.00001);
    // At 0.1 mm a choice of 4 combines four sparse layers but only two solid ones. At 0.3 mm the
    // quotient truncates to 0, so the lower bound of 1 is needed.
    p.infill.solidCombineCnt = std::max(1, std::min(combine, solidLayers));
    p.baseSpeed = whole(PrintSpeed);
    p.travelSpeed = whole(TravelSpeed);
    p.rightTemp = used(RightTemp);
    p.leftTemp = used(LeftTemp);
    p.platTemp = used(PlatTemp);
    p.fan.state = fanState(r, l);
    p.fan.turnOnHeight = static_cast<float>(spins_[FanHeight].value());
    // On a machine without pauses the job's own list is left untouched.
    if (pauses_.isEnabled()) {
        job.pauseHeights.clear();
        for (const double height : pauseList_) job.pauseHeights.append(static_cast<float>(height));
    }
}

void SliceMoreTab::saveConfig(int quality, int r, int l, SliceConfig& settings) {
    // The settings are updated even when no stored preset matches; only the preset part is then
    // skipped.
    settings.fan = fan_.currentData().toInt();
    if (spins_[FanHeight].isEnabled()) settings.fanOnHeight = spins_[FanHeight].value();
    settings.pauseHeights = pauseList_;
    Solution* preset = storedPreset(quality, r, l);
    if (!preset) return;
    const auto whole = [this](Field f) { return static_cast<int>(spins_[f].value()); };
    preset->layerHeight = static_cast<float>(spins_[LayerHeight].value());
    preset->firstHeight = static_cast<float>(spins_[FirstLayerHeight].value());
    preset->shellCnt = whole(Shells);
    preset->topSolidCnt = whole(TopSolid);
    preset->bottomSolidCnt = whole(BottomSolid);
    preset->infillDensity = whole(Density);
    preset->infillPattern = pattern_.currentData().toInt();
    preset->infillCombineCnt = combine_.currentData().toInt();
    preset->baseSpeed = whole(PrintSpeed);
    preset->travelSpeed = whole(TravelSpeed);
    const bool swapped = r != -1 && l != -1 && r != l && r > l;
    // Writes only the temperatures of extruders in use, so a hidden field cannot overwrite a
    // stored value. The swap mirrors showSolution: with r = 5 and l = 2 the right field goes to
    // leftTemp.
    if (l == -1) preset->rightTemp = whole(RightTemp);
    else if (r == -1) preset->leftTemp = whole(LeftTemp);
    else {
        (swapped ? preset->leftTemp : preset->rightTemp) = whole(RightTemp);
        (swapped ? preset->rightTemp : preset->leftTemp) = whole(LeftTemp);
    }
    if (spins_[PlatTemp].isEnabled()) preset->platTemp = whole(PlatTemp);
    ConfigMgr& config = ConfigMgr::instance();
    const int m = UiStateMgr::instance().machineId();
    // Must pick the same table as storedPreset, or the edited preset would not be the one saved.
    if (r != -1 && l != -1 && r != l) config.saveMixedSolutions(m, l, r, quality);
    else config.saveSolutions(m, l != -1 ? l : r, quality);
    // The fields now equal this preset, so showPreset need not load it again.
    currentPreset_ = preset;
}

void SliceMoreTab::onLayerHeightChanged() {
    const double layer = spins_[LayerHeight].value();
    // Combined layers may reach 0.4 mm, at most four: 0.1 mm allows 4, 0.15 mm allows 2 and 0.3 mm
    // allows 1. The epsilon stops an exact quotient from truncating one too low.
    const int count = std::min(4, static_cast<int>(0.4 / layer + 0.00001));
    while (combine_.count() > std::max(1, count)) combine_.removeItem(combine_.count() - 1);
    for (int i = combine_.count() + 1; i <= count; ++i) combine_.addItem(UiTextTable::text(236).arg(i), i);
    // The first layer is never thinner than the others; a lower value is raised to the new
    // minimum.
    spins_[FirstLayerHeight].setMinimum(layer);
    emit configChanged();
}

void SliceMoreTab::onFanCtrlChanged() {
    setRowShown(RowFanHeight, fan_.isEnabled() && fan_.currentData().toInt() == 4);
    emit configChanged();
}

void SliceMoreTab::onModelSizeChanged() {
    const GraphMgr& graph = GraphMgr::instance();
    // Without models there is no height to limit by, so the last maximum stays.
    if (graph.modelCount() == 0) return;
    float min[3], max[3];
    graph.sceneBoundingBox(min, max, true);
    // Lowering the maximum also lowers the value: with a 42.5 mm tall scene, 60 mm becomes 42.5
    // mm.
    spins_[FanHeight].setMaximum(std::max(0.0f, max[2]));
}

void SliceMoreTab::onEditPause() {
    // When the dialog returns false the shown list stays and no change is reported.
    if (!pauseDlg_.editHeights(pauseList_)) return;
    showPauses();
    emit configChanged();
}

void SliceMoreTab::onMachineIdChanged() {
    const MachineDef& m = machine();
    // The lower limit wins: a machine allowing 130 degrees is held to 120, one allowing 100 stays
    // at 100.
    spins_[PlatTemp].setMaximum(std::min(kMaxPlatTemp, static_cast<double>(m.maxPlatTemp)));
    spins_[RightTemp].setMaximum(m.maxExtruderTemp);
    spins_[LeftTemp].setMaximum(m.maxExtruderTemp);
    spins_[PrintSpeed].setMaximum(m.maxBaseSpeed);
    spins_[TravelSpeed].setMaximum(m.maxTravelSpeed);
}

void SliceMoreTab::adjustWgtsSize() {
    setMinimumWidth(sizeHint().width());
    setFixedHeight(sizeHint().height());
    const int labelWidth = static_cast<int>(0.45 * sizeHint().width());
    for (const int row : {RowFan, RowFanHeight, RowPause}) labels_[row].setFixedWidth(labelWidth);
}

void SliceMoreTab::showEvent(QShowEvent* event) {
    // Sizes put off by a language change while hidden are applied once, before the tab appears.
    if (widthsPending_) {
        adjustWgtsSize();
        widthsPending_ = false;
    }
    QTabWidget::showEvent(event);
}

void SliceMoreTab::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // Queued so that it runs after this event has been handled. The method is found by its
        // name as a string, so renaming it breaks the call without a compile error.
        if (isVisible()) QMetaObject::invokeMethod(this, "adjustWgtsSize", Qt::QueuedConnection);
        else widthsPending_ = true;
    }
    QTabWidget::changeEvent(event);
}
