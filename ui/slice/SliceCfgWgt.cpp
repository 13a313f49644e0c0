/*
 * The panel in which the user picks materials, supports, raft and quality before slicing.
 * loadConfig shows the stored SliceConfig in the controls, saveConfig writes them back, and
 * fillJob turns them into job settings, finishing with the material and machine rules. A user's
 * change to a material, list or quality runs through a slot that refreshes the dependent controls
 * and then emits configChanged. These slots do nothing until loadConfig has set configLoaded_.
 * Much of the logic hangs on which extruders are in use, worked out from the models together with
 * the support and raft choices.
 */
#include "SliceCfgWgt.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "JobRules.h"
#include "SliceDlgAid.h"
#include "app/ConfigMgr.h"
#include "app/LayoutUtil.h"
#include "app/MachineTable.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "ui/main/GraphMgr.h"
#include "ui/printer/ComDatMgr.h"
#include "ui/printer/ComMgr.h"
#include "ui/printer/ConnectMgr.h"

namespace {

// Data of the support and raft lists.
enum ExtruderChoice { Enable = 0, Disable = 1, RightExtruder = 2, LeftExtruder = 3 };
// These ids must agree with the ones JobRules.cpp uses, as both are compared with ids from the
// same material lists.
enum Material { ABS = 0, PVA = 8 };
constexpr int kUno = 9;
constexpr int kMondrel57 = 12;

// Dereferences the state's current machine, so one must be set before the panel is built.
const MachineDef& machine() { return *UiStateMgr::instance().machine(); }
int machineId() { return UiStateMgr::instance().machineId(); }

int minimumWidthFor(int level) { return level == 0 ? 350 : level == 1 ? 525 : 700; }

// The material id of the list's current item; -1 without one.
int materialOf(const QComboBox& list) { return list.currentIndex() < 0 ? -1 : list.currentData().toInt(); }

// The material's catalogue name is the translation key, so the result follows the current language
// and must be fetched again when that changes.
QString materialName(int id) {
    return QCoreApplication::translate("def", MachineTable::material(id).name.toUtf8().constData());
}

void usedExtruders(bool& right, bool& left) { GraphMgr::instance().usedExtruders(&right, &left); }

// Naming a side makes sense only with two extruders that print independently. Without that, the
// support and raft lists offer just on and off.
bool offersSides() { return machine().dualExtruder && !isDualExtruderPrint(); }

}  // namespace

// Texts and layout come before the connections, so building the panel sets off none of its slots.
SliceCfgWgt::SliceCfgWgt() {
    // The button ids are the solution numbers stored in the configuration, which lets quality()
    // read the choice straight from the group.
    for (int id = 0; id < 4; ++id) qualityGroup_.addButton(&quality_[id], id);
    machine_.setEnabled(false);
    machine_.setStyleSheet(QStringLiteral("color:black"));
    more_.setCheckable(true);
    moreTab_.hide();
    defaults_.hide();
    retranslate();
    buildLayout();
    connect(&preview_, &QCheckBox::stateChanged, this, &SliceCfgWgt::configChanged);
    connect(&wall_, &QCheckBox::stateChanged, this, &SliceCfgWgt::configChanged);
    connect(&brim_, &QCheckBox::stateChanged, this, &SliceCfgWgt::configChanged);
    connect(&print_, &QCheckBox::toggled, this, [this] { onPrintChanged(); });
    for (QComboBox* list : {&materialR_, &materialL_})
        connect(list, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { onMaterialChanged(); });
    for (QComboBox* list : {&support_, &raft_})
        connect(list, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { onListChanged(); });
    // A change of quality toggles two buttons, the old one off and the new one on;
    // onSolutionChanged reacts to the second alone.
    for (QRadioButton& button : quality_)
        connect(&button, &QRadioButton::toggled, this, [this](bool checked) { onSolutionChanged(checked); });
    connect(&more_, &QPushButton::toggled, this, [this](bool show) { onShowMore(show); });
    connect(&moreTab_, &SliceMoreTab::configChanged, this, &SliceCfgWgt::configChanged);
    connect(&defaults_, &QPushButton::clicked, this, [this] { onLoadDefault(); });
    UiStateMgr& state = UiStateMgr::instance();
    connect(&state, &UiStateMgr::machineIdChanged, this,
            [this](int id, int lastId) { onMachineChanged(id, lastId); });
    // Label widths depend on the new font, so they are measured again at the next showEvent.
    connect(&state, &UiStateMgr::fontSizeChanged, this, [this](int level) {
        setMinimumWidth(minimumWidthFor(level));
        widthsPending_ = true;
    });
    setMinimumWidth(minimumWidthFor(state.fontSize()));
    // Passing the same id twice fills in the machine's name without taking the change for a switch
    // of machine, which would overwrite the stored raft choice.
    onMachineChanged(state.machineId(), state.machineId());
}

void SliceCfgWgt::buildLayout() {
    auto* grid = new QGridLayout;
    auto* after = new QHBoxLayout;
    after->addWidget(&preview_);
    after->addWidget(&print_);
    after->addStretch();
    auto* qualities = new QVBoxLayout;
    for (QRadioButton& button : quality_) qualities->addWidget(&button);
    auto* extras = new QVBoxLayout;
    extras->addWidget(&wall_);
    extras->addWidget(&brim_);
    extras->addStretch();
    auto* quality = new QHBoxLayout;
    quality->addLayout(qualities);
    quality->addLayout(extras);
    const std::pair<QLabel*, QWidget*> rows[] = {{&machineLabel_, &machine_}, {&materialRLabel_, &materialR_},
                                                 {&materialLLabel_, &materialL_}, {&supportLabel_, &support_},
                                                 {&raftLabel_, &raft_}};
    grid->addWidget(&wantLabel_, 0, 0);
    grid->addLayout(after, 0, 1);
    int row = 1;
    for (const auto& pair : rows) {
        grid->addWidget(pair.first, row, 0);
        grid->addWidget(pair.second, row++, 1);
    }
    grid->addWidget(&qualityLabel_, row, 0, Qt::AlignTop);
    grid->addLayout(quality, row, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(&more_, 0, Qt::AlignLeft);
    layout->addWidget(&moreTab_);
    layout->addWidget(&defaults_, 0, Qt::AlignRight);
}

// Renames list entries in place and does not refill the lists, so the current selections survive a
// change of language.
void SliceCfgWgt::retranslate() {
    wantLabel_.setText(UiTextTable::textWithColon(201));
    preview_.setText(UiTextTable::text(202));
    print_.setText(UiTextTable::text(203));
    machineLabel_.setText(UiTextTable::textWithColon(204));
    machine_.setToolTip(UiTextTable::text(554));
    materialRLabel_.setText(UiTextTable::textWithColon(offersSides() ? 206 : 205));
    materialLLabel_.setText(UiTextTable::textWithColon(207));
    // Each entry carries its material id as data, from which the name is looked up again.
    for (QComboBox* list : {&materialR_, &materialL_})
        for (int i = 0; i < list->count(); ++i) list->setItemText(i, materialName(list->itemData(i).toInt()));
    supportLabel_.setText(UiTextTable::textWithColon(208));
    support_.setToolTip(UiTextTable::text(594));
    raftLabel_.setText(UiTextTable::textWithColon(219));
    raft_.setToolTip(UiTextTable::text(611));
    const TextId choices[] = {209, 210, 212, 213};
    // The texts are matched by position, so their order must stay the same as in
    // fillExtruderChoices.
    for (QComboBox* list : {&support_, &raft_})
        for (int i = 0; i < list->count() && i < 4; ++i) list->setItemText(i, UiTextTable::text(choices[i]));
    qualityLabel_.setText(UiTextTable::textWithColon(214));
    for (int id = 0; id < 4; ++id) quality_[id].setText(UiTextTable::text(215 + id));
    wall_.setText(UiTextTable::text(220));
    wall_.setToolTip(UiTextTable::text(625));
    brim_.setText(UiTextTable::text(221));
    brim_.setToolTip(UiTextTable::text(629));
    more_.setText(UiTextTable::text(145));
    defaults_.setText(UiTextTable::text(148));
}

// checkedId is -1 while no button is checked; that counts as quality 0.
int SliceCfgWgt::quality() const { return std::max(0, qualityGroup_.checkedId()); }

// Sets changed when what is shown differs from what is stored. With compareOnly the preview and
// print boxes stay as the user left them and are merely compared, while the other controls are
// loaded in both cases. The order matters: materials first, then supports and raft, then quality,
// as each step builds on the ones before.
void SliceCfgWgt::loadConfig(bool& changed, bool compareOnly) {
    SliceConfig& s = ConfigMgr::instance().slice;
    // The change slots stay quiet while the stored state is shown.
    configLoaded_ = false;
    if (compareOnly) {
        changed = preview_.isChecked() != s.previewAfterSlice || print_.isChecked() != s.printAfterSlice;
    } else {
        const QSignalBlocker blockPrint(print_);
        preview_.setChecked(s.previewAfterSlice);
        const bool x3g = machineId() == kX3gMachineId;
        // Printing after slicing is never preselected without a printer.
        changed = !x3g && s.printAfterSlice && !ComMgr::instance()->isConnected();
        print_.setVisible(!x3g);
        // If printing was stored but no printer is connected, the box stays clear and changed is
        // true.
        print_.setChecked(!x3g && s.printAfterSlice && !changed);
    }
    const bool validQuality = s.solution >= 0 && s.solution <= 3;
    if (!validQuality) changed = true;
    // A stored quality outside 0 to 3 falls back to 1.
    quality_[validQuality ? s.solution : 1].setChecked(true);
    wall_.setChecked(s.wall);
    brim_.setChecked(s.brim);
    updateMaterialRows(s.materialR, s.materialL, changed);
    fillExtruderChoices(support_, s.support, changed);
    fillExtruderChoices(raft_, s.raft, changed);
    // updateQualityChoices may withdraw the chosen quality. A stored 3 with a material that has
    // three presets ends at 1, and the comparison reports it.
    const int stored = quality();
    updateQualityChoices();
    if (quality() != stored) changed = true;
    // Read only now, because the support and raft lists just filled help decide which extruders
    // are in use.
    int r = -1, l = -1;
    selectedMaterials(r, l);
    moreTab_.loadConfig(quality(), r, l, changed);
    configLoaded_ = true;
}

void SliceCfgWgt::saveConfig() {
    SliceConfig& s = ConfigMgr::instance().slice;
    s.previewAfterSlice = preview_.isChecked();
    // isVisibleTo tells whether the box would show if the panel did, so saving also works while
    // the panel itself is hidden. A hidden control leaves its stored value untouched, so the left
    // material survives a spell with a single-extruder machine.
    if (print_.isVisibleTo(this)) s.printAfterSlice = print_.isChecked();
    if (materialR_.currentIndex() >= 0) s.materialR = materialOf(materialR_);
    if (materialL_.isVisibleTo(this) && materialL_.currentIndex() >= 0) s.materialL = materialOf(materialL_);
    s.support = support_.currentData().toInt();
    s.raft = raft_.currentData().toInt();
    s.solution = quality();
    s.wall = wall_.isChecked();
    s.brim = brim_.isChecked();
    int r = -1, l = -1;
    selectedMaterials(r, l);
    moreTab_.saveConfig(quality(), r, l, s);
    ConfigMgr::instance().saveSlice();
}

// An extruder counts as used if the models need it or if supports or raft are assigned to it.
// Models on the right with supports set to the left extruder give both materials. The plain on
// choice adds none.
void SliceCfgWgt::materialsInUse(int& right, int& left) const {
    bool usesRight = false, usesLeft = false;
    usedExtruders(usesRight, usesLeft);
    for (const QComboBox* list : {&support_, &raft_}) {
        const int choice = list->currentData().toInt();
        usesRight = usesRight || choice == RightExtruder;
        usesLeft = usesLeft || choice == LeftExtruder;
    }
    right = usesRight ? materialOf(materialR_) : -1;
    left = usesLeft ? materialOf(materialL_) : -1;
}

// With a single extruder the right list's material counts, whatever extruder the models are
// assigned to.
void SliceCfgWgt::selectedMaterials(int& right, int& left) const {
    if (machine().dualExtruder) {
        materialsInUse(right, left);
        return;
    }
    right = materialOf(materialR_);
    left = -1;
}

// A connected printer's own tool count takes precedence over the machine chosen here. Without a
// left material in use, one extruder is enough. materialsInUse is asked because selectedMaterials
// reports no left side for a single-extruder machine.
bool SliceCfgWgt::extrudersAvailable() const {
    int r = -1, l = -1;
    materialsInUse(r, l);
    if (ComMgr::instance()->isConnected()) return ComDatMgr::instance()->info.toolCount == 2 || l == -1;
    return machine().dualExtruder || l == -1;
}

// A print box hidden for the x3g machine counts as not checked.
void SliceCfgWgt::afterSliceChoices(bool& preview, bool& print) const {
    preview = preview_.isChecked();
    print = print_.isVisibleTo(this) && print_.isChecked();
}

// Expects a job already prepared for the machine, and changes the fields the controls stand for.
void SliceCfgWgt::fillJob(SliceJob& job) const {
    // Codes 0 to 6 go into the print file's header; others (and no choice) stay "none".
    const auto code = [](const QComboBox& list, int& field) {
        const int id = materialOf(list);
        if (id >= 0 && id <= 6) field = id;
    };
    // The codes come from the lists themselves, so an extruder's code is set even if no model uses
    // it.
    code(materialR_, job.materialCodeR);
    if (materialL_.isVisibleTo(this)) code(materialL_, job.materialCodeL);
    bool usesRight = false, usesLeft = false;
    usedExtruders(usesRight, usesLeft);
    int r = -1, l = -1;
    selectedMaterials(r, l);
    SliceParams& p = job.params;
    switch (support_.currentData().toInt()) {
    case Disable: job.supportExtruder = 0; break;
    case RightExtruder: job.supportExtruder = 2; break;
    case LeftExtruder: job.supportExtruder = 3; break;
    // Supports without a named side go right unless the models use the left extruder alone.
    default: job.supportExtruder = usesRight || !usesLeft ? 2 : 3; break;
    }
    // With PVA right and another material left, the plain on choice prints the raft with extruder
    // 1; with the two swapped it takes 0. For other pairs it is the right one, or the left when
    // the right is unused.
    switch (raft_.currentData().toInt()) {
    case Enable:
        p.raft.enable = true;
        // The raft is printed with the material that does not dissolve.
        if (r != -1 && l != -1 && r != l && (r == PVA || l == PVA)) p.raft.extruderId = r == PVA ? 1 : 0;
        else p.raft.extruderId = r == -1 ? 1 : 0;
        break;
    case Disable: p.raft.enable = false; break;
    case RightExtruder: p.raft.enable = true; p.raft.extruderId = 0; break;
    default: p.raft.enable = true; p.raft.extruderId = 1; break;
    }
    p.wall.enable = wall_.isChecked();
    p.brim.enable = brim_.isChecked();
    if (p.brim.enable) p.brim.extruderId = usesRight ? 0 : 1;
    moreTab_.fillJob(job, r, l);
    // Must stay last: the rules read the support and raft extruders chosen above, and their
    // corrections have to stand over the values set before.
    applyMaterialRules(job, r, l, machineId());
}

// A stored id of -1 leaves its list as it is. The left row is hidden on single-extruder machines.
void SliceCfgWgt::updateMaterialRows(int rightId, int leftId, bool& changed) {
    const bool two = machine().dualExtruder;
    if (rightId != -1) fillMaterialList(materialR_, rightId, changed);
    if (two && leftId != -1) fillMaterialList(materialL_, leftId, changed);
    materialRLabel_.setText(UiTextTable::textWithColon(two ? 206 : 205));
    equalizeLabels();
    materialLLabel_.setVisible(two);
    materialL_.setVisible(two);
    adjustAndTell();
}

// Offers the current machine's materials and selects the stored one. An id the machine does not
// know sets changed.
void SliceCfgWgt::fillMaterialList(QComboBox& list, int id, bool& changed) {
    const QVector<MaterialSolutions>& materials = machine().solutions;
    const bool known = std::any_of(materials.begin(), materials.end(),
                                   [id](const MaterialSolutions& m) { return m.materialId == id; });
    {
        // Keeps clear and addItem from announcing each intermediate selection. Adding to an empty
        // list makes the first item current, which is the one left selected if the stored id is
        // unknown.
        const QSignalBlocker block(list);
        list.clear();
        for (const MaterialSolutions& m : materials) list.addItem(materialName(m.materialId), m.materialId);
        if (known) list.setCurrentIndex(list.findData(id));
    }
    if (known) return;
    changed = true;
    // The first material takes the place of the stored one, as if the user had chosen it.
    emit list.currentIndexChanged(list.currentIndex());
}

// A stored choice that is not on offer falls back to the first entry and sets changed: 3, the left
// extruder, becomes 0 where just two entries exist.
void SliceCfgWgt::fillExtruderChoices(QComboBox& list, int value, bool& changed) {
    const QSignalBlocker block(list);
    list.clear();
    const TextId texts[] = {209, 210, 212, 213};
    const int count = offersSides() ? 4 : 2;
    for (int data = 0; data < count; ++data) list.addItem(UiTextTable::text(texts[data]), data);
    const int index = list.findData(value);
    if (index < 0) changed = true;
    list.setCurrentIndex(std::max(0, index));
}

// The fourth quality is offered if each material in use has at least four presets for this
// machine. Unused sides are skipped, and a combination without presets, which arrives as an
// exception, rules it out.
void SliceCfgWgt::updateQualityChoices() {
    int r = -1, l = -1;
    selectedMaterials(r, l);
    bool hyper = true;
    for (const int m : {r, l}) {
        if (m == -1 || !hyper) continue;
        try {
            hyper = MachineTable::materialPresets(machineId(), m).size() >= 4;
        } catch (const std::runtime_error&) {
            hyper = false;
        }
    }
    // The selection moves to quality 1 before the button is hidden, so a hidden button is never
    // the checked one. Once the configuration is loaded, this also applies that quality's preset.
    if (!hyper && quality_[3].isChecked()) quality_[1].setChecked(true);
    quality_[3].setVisible(hyper);
    adjustAndTell();
}

// Brings the temperature rows in line with the extruders in use, then shows the values of the
// chosen quality for their materials.
void SliceCfgWgt::applyPreset() {
    int r = -1, l = -1;
    selectedMaterials(r, l);
    moreTab_.updateTemperatureRows(r, l);
    moreTab_.showPreset(quality(), r, l);
}

// On machine 9 the raft follows the right material: on for ABS, off for the rest. Other machines
// keep their choice.
void SliceCfgWgt::selectRaftForUno() {
    if (machineId() == kUno) raft_.setCurrentIndex(raft_.findData(materialOf(materialR_) == ABS ? Enable : Disable));
}

void SliceCfgWgt::onLoadDefault() {
    wall_.setChecked(false);
    brim_.setChecked(false);
    int r = -1, l = -1;
    selectedMaterials(r, l);
    selectRaftForUno();
    // Machine 12 has its raft on by default; machines other than this and 9 keep the raft they
    // had.
    if (machineId() == kMondrel57) raft_.setCurrentIndex(raft_.findData(Enable));
    moreTab_.loadDefault(quality(), r, l);
}

// A real switch to machine 9 or 12 writes that machine's raft default to the stored configuration
// and not to the list, so it appears with the next loadConfig. With PLA stored, machine 9 gets no
// raft.
void SliceCfgWgt::onMachineChanged(int id, int lastId) {
    if (id != lastId && (id == kUno || id == kMondrel57)) {
        SliceConfig& s = ConfigMgr::instance().slice;
        s.raft = id == kMondrel57 ? Enable : s.materialR != ABS ? Disable : Enable;
        ConfigMgr::instance().saveSlice();
    }
    machine_.clear();
    machine_.addItem(MachineTable::machine(id).name);
}

// The raft comes first, as it can bring an extruder into or out of use; then the qualities on
// offer, and last the preset for whichever quality remains.
void SliceCfgWgt::onMaterialChanged() {
    if (!configLoaded_) return;
    selectRaftForUno();
    updateQualityChoices();
    applyPreset();
    emit configChanged();
}

// Checking the box asks for a connection on the spot. If that fails, the box is cleared with its
// signals blocked, so this slot does not run again, and configChanged is not emitted.
void SliceCfgWgt::onPrintChanged() {
    if (!configLoaded_) return;
    if (print_.isChecked() && !ConnectMgr::instance()->doConnect()) {
        const QSignalBlocker block(print_);
        print_.setChecked(false);
        return;
    }
    emit configChanged();
}

// A support or raft choice can bring a second material into use, which affects the qualities on
// offer and the temperature rows.
void SliceCfgWgt::onListChanged() {
    if (!configLoaded_) return;
    updateQualityChoices();
    applyPreset();
    emit configChanged();
}

void SliceCfgWgt::onShowMore(bool show) {
    moreTab_.setVisible(show);
    defaults_.setVisible(show);
    adjustAndTell();
}

void SliceCfgWgt::onSolutionChanged(bool checked) {
    if (!configLoaded_ || !checked) return;
    applyPreset();
    emit configChanged();
}

// The lists end with a null pointer. On single-extruder machines the hidden left label is left
// out, so that its text does not widen the column.
void SliceCfgWgt::equalizeLabels() {
    QLabel* const withLeft[] = {&wantLabel_,  &machineLabel_, &materialRLabel_, &materialLLabel_,
                                &supportLabel_, &raftLabel_,  &qualityLabel_,   nullptr};
    QLabel* const withoutLeft[] = {&wantLabel_, &machineLabel_, &materialRLabel_, &supportLabel_,
                                   &raftLabel_, &qualityLabel_, nullptr};
    setSameLabelWidth(machine().dualExtruder ? withLeft : withoutLeft);
}

void SliceCfgWgt::adjustAndTell() {
    adjustSize();
    emit sizeChanged();
}

// Texts change at once, but the label widths wait for the next showEvent.
void SliceCfgWgt::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        widthsPending_ = true;
    }
    QWidget::changeEvent(event);
}

// The flag is cleared after measuring, so ordinary showing costs no new layout.
void SliceCfgWgt::showEvent(QShowEvent* event) {
    if (widthsPending_) {
        equalizeLabels();
        adjustSize();
        widthsPending_ = false;
    }
    QWidget::showEvent(event);
}
