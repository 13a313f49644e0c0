/*
 * Loads slicing profiles into the expert tabs, saves the tabs back and, on OK, turns them into a
 * slice job. A machine's choice fills the profile list, a selected profile loads its own record or
 * fills the quality list, and a selected quality loads that level's record; the lists' index
 * signals drive this chain. On OK the tabs fill a fresh record, checkBeforeSlice() may change it,
 * and SliceDlgAid starts the slice. Loading changes fields and so enables Save, which is why
 * exec() and onMachineIdChanged() set that button last.
 */
#include "SliceDlgExpert.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

#include "ApplyExpert.h"
#include "SliceDlgAid.h"
#include "app/ConfigMgr.h"
#include "app/LayoutUtil.h"
#include "app/MachineTable.h"
#include "app/MsgBox.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "engine/SliceProfileMgr.h"
#include "ui/edit/TranslateName.h"
#include "ui/edit/VarLayerHeights.h"
#include "ui/main/GraphMgr.h"
#include "ui/printer/ComDatMgr.h"
#include "ui/printer/ComMgr.h"
#include "ui/printer/ConnectMgr.h"

namespace {

// The machine whose printing is held without a print box (it prints from its card only).
constexpr int kCardOnlyMachine = 5;
// A profile file name longer than this leaves no room for the settings library's ".lock" file.
constexpr int kMaxFileNameBytes = 250;

int machineId() { return UiStateMgr::instance().machineId(); }

// The machine's choice of profile and quality, created with an empty name when it has none.
ExpertChoice& choice() { return ConfigMgr::instance().sliceExpert.choices[machineId()]; }

QMessageBox::StandardButton ask(const QString& text) {
    return MsgBox::show(QMessageBox::Question, UiTextTable::text(14), text, QMessageBox::Yes | QMessageBox::No);
}

bool hasControlCharacter(const QString& name) {
    return std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// Another profile whose file would be this name's file (escaped characters, letter case).
bool fileNameCollides(int machine, const QString& name) {
    const QString file = QFileInfo(SliceProfileMgr::profileFileName(machine, name)).fileName();
    for (const auto& entry : SliceProfileMgr::profiles(machine))
        if (QFileInfo(SliceProfileMgr::profileFileName(machine, entry.first)).fileName().compare(file, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

SliceDlgExpert::SliceDlgExpert(QWidget* parent) : ConfigDlg(parent) {
    buildLayout();
    retranslate();
    connect(&tabs_, &SliceExpertTab::configChanged, this, &SliceDlgExpert::onConfigChanged);
    connect(&defaults_, &QPushButton::clicked, this, &SliceDlgExpert::onLoadDefault);
    connect(&okBtn, &QPushButton::clicked, this, &SliceDlgExpert::onOk);
    connect(&cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(&preview_, &QCheckBox::stateChanged, this, &SliceDlgExpert::onDoWhatChanged);
    connect(&print_, &QCheckBox::toggled, this, &SliceDlgExpert::onDoWhatChanged);
    UiStateMgr& state = UiStateMgr::instance();
    connect(&state, &UiStateMgr::fontSizeChanged, this, [this](int size) { onFontSizeChanged(size); });
    // The tabs are a member and have connected themselves to this signal before the constructor
    // body runs. Qt calls slots in the order of connection, so the tabs have the new machine's
    // limits before a profile is loaded into them here.
    connect(&state, &UiStateMgr::machineIdChanged, this, &SliceDlgExpert::onMachineIdChanged);
    // fillProfiles() and fillQualities() rely on these two connections: they only select an index,
    // and the slots do the loading.
    connect(&profiles_, qOverload<int>(&QComboBox::currentIndexChanged), this, &SliceDlgExpert::onPrefChanged);
    connect(&qualities_, qOverload<int>(&QComboBox::currentIndexChanged), this, &SliceDlgExpert::onSlnChanged);
    connect(&saveBtn, &QPushButton::clicked, this, &SliceDlgExpert::onSaveConfig);
    connect(&saveAs_, &QPushButton::clicked, this, &SliceDlgExpert::onSaveAsNew);
    connect(&remove_, &QPushButton::clicked, this, &SliceDlgExpert::onRemove);
    connect(&state, &UiStateMgr::uiModeChanged, this,
            [this](int mode, int lastMode) { onUiModeChanged(mode, lastMode); });
    // The signal reports later changes only, so the current size is applied by hand once.
    onFontSizeChanged(state.fontSize());
    setNoDefaultButton(this);
}

void SliceDlgExpert::buildLayout() {
    auto* layout = new QVBoxLayout(&frame);
    auto* doWhat = new QHBoxLayout;
    doWhat->addWidget(&doWhat_);
    doWhat->addWidget(&preview_);
    doWhat->addSpacing(10);
    doWhat->addWidget(&print_);
    doWhat->addStretch();
    layout->addLayout(doWhat);
    auto* profile = new QHBoxLayout;
    profile->addWidget(&profileLabel_);
    profile->addWidget(&profiles_);
    profile->addWidget(&qualities_);
    profile->addWidget(&saveAs_);
    profile->addWidget(&remove_);
    layout->addLayout(profile);
    layout->addSpacing(2);
    tabs_.tabBar()->setUsesScrollButtons(false);
    layout->addWidget(&tabs_);
    layout->addWidget(&defaults_, 0, Qt::AlignRight);
}

void SliceDlgExpert::retranslate() {
    setWindowTitle(UiTextTable::text(29));
    doWhat_.setText(UiTextTable::textWithColon(201));
    preview_.setText(UiTextTable::text(202));
    print_.setText(UiTextTable::text(203));
    profileLabel_.setText(UiTextTable::textWithColon(254));
    saveAs_.setText(UiTextTable::text(137));
    remove_.setText(UiTextTable::text(138));
    defaults_.setText(UiTextTable::text(148));
    // Item i is level i with text 215 + i, as in fillQualities(), so the texts can change without
    // refilling the list and losing the selection.
    for (int i = 0; i < qualities_.count(); ++i) qualities_.setItemText(i, UiTextTable::text(215 + i));
    widthsPending_ = true;
}

int SliceDlgExpert::exec() { return exec(true); }

// With loadConfig false the widgets keep their state, unsaved changes included; that is how the
// dialog returns after layer-height editing.
int SliceDlgExpert::exec(bool loadConfig) {
    if (loadConfig) {
        const SliceExpertConfig& settings = ConfigMgr::instance().sliceExpert;
        // Without the blocks, showing a stored print flag would run onDoWhatChanged(), which calls
        // doConnect().
        const QSignalBlocker previewBlock(preview_), printBlock(print_);
        preview_.setChecked(settings.previewAfterSlice);
        const bool cardOnly = machineId() == kCardOnlyMachine;
        const bool connected = ComMgr::instance()->isConnected();
        print_.setVisible(!cardOnly);
        print_.setChecked(!cardOnly && settings.printAfterSlice && connected);
        fillProfiles(choice().prefName);
        tabs_.updateForMachine();
        // Has to come last, as the loading above enables Save. It stays enabled only where the
        // stored print flag is on but the box is shown unticked for lack of a connection, so that
        // screen and settings differ.
        saveBtn.setEnabled(!cardOnly && settings.printAfterSlice && !connected);
    }
    return ConfigDlg::exec();
}

// Lists the user's profiles before the machine's presets and selects name, or the first entry when
// name is not found.
void SliceDlgExpert::fillProfiles(const QString& name) {
    const int machine = machineId();
    {
        const QSignalBlocker block(profiles_);
        profiles_.clear();
        for (const auto& entry : SliceProfileMgr::profiles(machine))
            profiles_.addItem(entry.first + QStringLiteral(" *"), entry.first);
        for (const NamedSolutionExperts& preset : MachineTable::machine(machine).solutionExperts)
            profiles_.addItem(translateName("profile", preset.name), preset.name);
        // Qt selects the first item added to an empty list. Going back to -1 makes the selection
        // after the block a real change, so onPrefChanged() runs even when the first entry is
        // chosen.
        profiles_.setCurrentIndex(-1);
    }
    const int index = profiles_.findData(name);
    profiles_.setCurrentIndex(index >= 0 ? index : 0);
}

bool SliceDlgExpert::isUserProfile() const {
    const auto& user = SliceProfileMgr::profiles(machineId());
    return user.find(currentName()) != user.end();
}

// The item data holds the plain name; the shown text may be translated or carry the " *" mark and
// is no key for a lookup.
QString SliceDlgExpert::currentName() const { return profiles_.currentData().toString(); }

int SliceDlgExpert::currentQuality() const { return qualities_.currentData().toInt(); }

// A user profile is a single record without levels: it goes straight into the tabs, and the
// quality list is emptied and disabled. For a preset, fillQualities() selects a level, and that
// index change loads the record through onSlnChanged().
void SliceDlgExpert::onPrefChanged() {
    const bool user = isUserProfile();
    if (user) {
        tabs_.fromRecord(SliceProfileMgr::profile(machineId(), currentName()));
        const QSignalBlocker block(qualities_);
        qualities_.clear();
    } else if (MachineTable::hasPreference(machineId(), currentName())) {
        fillQualities(MachineTable::preference(machineId(), currentName()).size(), choice().prefSln);
    }
    qualities_.setEnabled(!user);
    defaults_.setEnabled(!user);
    remove_.setEnabled(user);
    saveBtn.setEnabled(true);
}

void SliceDlgExpert::fillQualities(int count, int index) {
    {
        const QSignalBlocker block(qualities_);
        qualities_.clear();
        // The data is the index into the preset's records, at most 0 to 3. A preset of three
        // levels offers 0, 1 and 2, so a stored 3 is not found and level 1 is selected.
        for (int level = 0; level < std::min(count, 4); ++level) qualities_.addItem(UiTextTable::text(215 + level), level);
        qualities_.setCurrentIndex(-1);
    }
    // A stored level this preset lacks (hand-edited, or Hyper on a three-level preset) is Standard.
    const int found = qualities_.findData(index);
    qualities_.setCurrentIndex(found >= 0 ? found : qualities_.findData(1));
}

void SliceDlgExpert::onSlnChanged() {
    if (qualities_.currentIndex() < 0) return;
    // ConfigMgr holds the level as onSaveConfig() last wrote it, whereas onLoadDefault() takes the
    // preset from MachineTable.
    tabs_.fromRecord(ConfigMgr::instance().solutionExpert(machineId(), currentName(), currentQuality()));
    saveBtn.setEnabled(true);
}

// Changes only the tabs. Nothing is stored until Save, which the changed fields enable through
// configChanged.
void SliceDlgExpert::onLoadDefault() {
    if (isUserProfile() || qualities_.currentIndex() < 0) return;
    tabs_.fromRecord(MachineTable::preference(machineId(), currentName())[currentQuality()]);
}

void SliceDlgExpert::onConfigChanged() { saveBtn.setEnabled(true); }

void SliceDlgExpert::onDoWhatChanged() {
    // Ticking the print box needs a connection. If doConnect() returns false, the tick is taken
    // back with signals blocked so that this slot does not run again, and Save keeps its state.
    if (sender() == &print_ && print_.isChecked() && !ConnectMgr::instance()->doConnect()) {
        const QSignalBlocker block(print_);
        print_.setChecked(false);
        return;
    }
    saveBtn.setEnabled(true);
}

void SliceDlgExpert::onFontSizeChanged(int size) {
    // The level indexes the three sizes below, so it is clamped to 0 to 2. Size 1 makes the
    // profile list 330 wide; size 5 counts as 2 and makes it 440.
    const int level = std::max(0, std::min(size, 2));
    profiles_.setFixedWidth(220 + 110 * level);
    const QSize minimum[] = {{680, 480}, {1020, 640}, {1360, 960}};
    // The dialog base holds it to the screen's free area when the dialog shows (the largest level's
    // size does not fit a screen of 1280 pixels).
    setMinimumSize(minimum[level]);
}

void SliceDlgExpert::onMachineIdChanged() {
    // A hidden dialog needs no update, since exec(true) loads the choice of the machine current at
    // that time.
    if (!isVisible()) return;
    const SliceExpertConfig& settings = ConfigMgr::instance().sliceExpert;
    preview_.setChecked(settings.previewAfterSlice);
    fillProfiles(choice().prefName);
    tabs_.updateForMachine();
    saveBtn.setEnabled(preview_.isChecked() != settings.previewAfterSlice ||
                       print_.isChecked() != settings.printAfterSlice);
}

// Stores the flags and the choice first, then the tabs' values in the user profile or preset
// level. When the profile cannot be saved, the early return leaves Save enabled for another try.
void SliceDlgExpert::onSaveConfig() {
    ConfigMgr& config = ConfigMgr::instance();
    config.sliceExpert.previewAfterSlice = preview_.isChecked();
    // isVisibleTo() is false only if the box itself was hidden, as for the card-only machine. Its
    // unticked state is then no decision of the user, so the stored flag stays.
    if (print_.isVisibleTo(this)) config.sliceExpert.printAfterSlice = print_.isChecked();
    const int machine = machineId();
    const QString name = currentName();
    ExpertChoice& stored = choice();
    stored.prefName = name;
    const bool preset = qualities_.isEnabled() && qualities_.currentIndex() >= 0;
    // A user profile has no level; the last preset level is kept for the next preset.
    if (preset) stored.prefSln = currentQuality();
    config.saveSliceExpert();
    if (isUserProfile()) {
        // With both flags false, a disabled field that has a neutral value leaves the record
        // alone, so a left temperature hidden at the moment is not overwritten.
        tabs_.toRecord(SliceProfileMgr::profile(machine, name), false, false);
        if (!SliceProfileMgr::saveProfile(machine, name)) return warn(523);
    } else if (preset) {
        // Only a level that was loaded: the tabs show nothing of the others.
        tabs_.toRecord(config.solutionExpert(machine, name, currentQuality()), false, false);
        config.saveSolutionExperts(machine, name);
    }
    saveBtn.setEnabled(false);
}

void SliceDlgExpert::warn(TextId text) {
    MsgBox::show(QMessageBox::Warning, UiTextTable::text(35), UiTextTable::text(text), QMessageBox::Ok);
}

void SliceDlgExpert::onSaveAsNew() {
    QInputDialog input(this, Qt::WindowCloseButtonHint);
    input.setWindowTitle(UiTextTable::text(22));
    input.setLabelText(UiTextTable::textWithColon(255));
    input.setTextValue(QStringLiteral("my_profile"));
    input.resize(280, input.sizeHint().height());
    if (input.exec() != QDialog::Accepted) return;
    const QString name = input.textValue().trimmed();
    const int machine = machineId();
    // Measured on the file name in UTF-8, as one typed character can take several bytes. 250 bytes
    // plus the five of ".lock" make 255, a common limit for a file name.
    const QByteArray fileName = QFileInfo(SliceProfileMgr::profileFileName(machine, name)).fileName().toUtf8();
    if (name.isEmpty() || hasControlCharacter(name) || fileName.size() > kMaxFileNameBytes) return warn(491);
    // isUserProfile() decides by name alone, so a user profile named like a preset would hide that
    // preset.
    if (MachineTable::hasPreference(machine, name) || fileNameCollides(machine, name)) return warn(509);
    SolutionExpert record;
    // Disabled fields are taken too, because a new profile has no earlier values to keep.
    tabs_.toRecord(record, true, false);
    if (!SliceProfileMgr::addProfile(machine, name, record)) return warn(523);
    fillProfiles(name);
}

void SliceDlgExpert::onRemove() {
    const QString name = currentName();
    if (ask(UiTextTable::text(478).arg(name)) != QMessageBox::Yes) return;
    if (SliceProfileMgr::removeProfile(machineId(), name) == 0) return warn(523);
    // If the removed profile was the stored choice, its name is not found and the first entry is
    // selected.
    fillProfiles(choice().prefName);
}

// The record belongs to this slice alone: answers to the questions change neither the tabs nor the
// stored profile. A refused question or file choice leaves the dialog open.
void SliceDlgExpert::onOk() {
    SolutionExpert record;
    tabs_.toRecord(record, false, true);
    if (!checkBeforeSlice(record)) return;
    SliceDlgAid& aid = SliceDlgAid::get();
    SliceJob job;
    // The job before the output file: without the engine's base parameters there is nothing to
    // choose a file for.
    QString failure;
    if (!aid.buildJob(job, &failure)) {
        reject();
        SliceDlgAid::showCannotSlice(failure);
        return;
    }
    QString path;
    if (!aid.chooseOutputFile(path, this)) return;
    applyExpert(record, job);
    // Having no captures, the lambda converts to the plain function pointer startSlice() takes,
    // and the dialog travels as user. The dialog must therefore still exist whenever the check is
    // called, and the tabs are read as they are then.
    const auto check = [](void* user) { return static_cast<SliceDlgExpert*>(user)->canPrintOutput(); };
    if (aid.startSlice(path, job, preview_.isChecked(), print_.isChecked() && print_.isVisibleTo(this), check, this))
        accept();
}

bool SliceDlgExpert::canPrintOutput() const {
    bool right = false, left = false;
    tabs_.usedExtruders(right, left);
    // One tool is enough without the left extruder, so the printer need not be asked.
    if (!left) return true;
    // The printer connected for the print decides: it may have fewer extruders than the machine the
    // job was sliced for.
    if (ComMgr::instance()->isConnected()) return ComDatMgr::instance()->info.toolCount == 2;
    return UiStateMgr::instance().machine()->dualExtruder;
}

// Add Raft, Add Brim or Ignore; true when one was added.
bool SliceDlgExpert::askRaftOrBrim(TextId question, SolutionExpert& record, bool usesRight) {
    // The leading :: is needed: inside the class the member of the same name hides the free
    // function.
    const RaftOrBrim answer = ::askRaftOrBrim(question);
    const int extruder = usesRight ? 0 : 1;
    if (answer == RaftOrBrim::Raft) {
        record.raftEnable = true;
        record.raftExtruder = extruder;
    } else if (answer == RaftOrBrim::Brim) {
        record.brimEnable = true;
        record.brimExtruder = extruder;
    }
    return answer != RaftOrBrim::Neither;
}

// Stops at the first refusal. The order counts: a wall accepted in question 512 leads on to
// question 511, and the height test must see a raft that was added here.
bool SliceDlgExpert::checkBeforeSlice(SolutionExpert& record) {
    const MachineDef& machine = *UiStateMgr::instance().machine();
    const QString bad = badListEntry(record, machine.maxExtruderTemp);
    if (!bad.isEmpty()) {
        MsgBox::show(QMessageBox::Warning, UiTextTable::text(35), bad, QMessageBox::Ok);
        return false;
    }
    if (!confirmSingleExtruder()) return false;
    GraphMgr& graph = GraphMgr::instance();
    bool usesRight = false, usesLeft = false;
    graph.usedExtruders(&usesRight, &usesLeft);
    if (usesLeft && !machine.dualExtruder) {
        if (ask(UiTextTable::text(513)) != QMessageBox::Yes) return false;
        graph.resetModelExtruder();
    }
    const bool placed = graph.allModelsPlaced();
    if (!placed && ask(UiTextTable::text(499)) != QMessageBox::Yes) return false;
    // With 0.1 mm layers, 3 top layers give 0.3 mm, and 2 bottom layers with a 0.2 mm first layer
    // give 0.1 + 0.2 = 0.3 mm; both are below 0.4, so the user is asked. A count of 0 skips its
    // test.
    const float top = record.infillTopSolidCnt * record.layerHeight;
    const float bottom = record.infillBottomSolidCnt == 0
                             ? 0.0f
                             : (record.infillBottomSolidCnt - 1) * record.layerHeight + record.firstHeight;
    if (((record.infillTopSolidCnt > 0 && top < 0.4f) || (record.infillBottomSolidCnt > 0 && bottom < 0.4f)) &&
        ask(UiTextTable::text(536).arg(QString::number(top, 'g', 6), QString::number(bottom, 'g', 6))) !=
            QMessageBox::Yes)
        return false;
    const int supports = graph.totalSupportCount();
    if (supports != 0 && record.infillVaseMode && record.supportEnable && ask(UiTextTable::text(543)) != QMessageBox::Yes)
        return false;
    if (!isDualExtruderPrint() && machine.dualExtruder && usesRight && usesLeft && !record.wallEnable &&
        ask(UiTextTable::text(512)) == QMessageBox::Yes)
        record.wallEnable = true;
    if (!record.raftEnable && !record.brimEnable) {
        // The support question 510 follows only when 511 added nothing, so at most one raft or
        // brim is added.
        const bool added = record.wallEnable && askRaftOrBrim(511, record, usesRight);
        if (!added && record.supportEnable && supports != 0 && graph.supportType() == 0)
            askRaftOrBrim(510, record, usesRight);
    }
    if (placed && record.raftEnable) {
        // For example, 2 middle layers of 0.2, a bottom of 0.3 and 3 top layers of 0.1 lift the
        // models by 1.0 mm; a model 149.5 mm high then exceeds a build height of 150.
        const float raft = record.raftMiddleCnt * record.raftMiddleHeight + record.raftBottomHeight +
                           record.raftTopCnt * record.raftTopHeight;
        float min[3], max[3];
        graph.sceneBoundingBox(min, max, true);
        if (max[2] + raft > machine.sizeZ && ask(UiTextTable::text(500)) != QMessageBox::Yes) return false;
    }
    // Read afresh from the tabs, because raft, brim and supports can use an extruder that no model
    // uses.
    bool right = false, left = false;
    tabs_.usedExtruders(right, left);
    return checkTemperatureLimit(right, left, record.rightTemp, record.leftTemp, record.heightTempsR,
                                 record.heightTempsL);
}

void SliceDlgExpert::onUiModeChanged(int mode, int lastMode) {
    if (mode == 3) {
        // Layer heights are also edited from the window without this dialog; only a dialog that was
        // open when the editing began comes back when it ends.
        hiddenForHeights_ = isVisible();
        if (!hiddenForHeights_) return;
        // Hiding a dialog also ends its running exec(), which frees the main window for the
        // editing.
        hide();
        varLayerHeightsChanged() = false;
    } else if (mode == 0 && lastMode == 3 && hiddenForHeights_) {
        hiddenForHeights_ = false;
        if (varLayerHeightsChanged()) saveBtn.setEnabled(true);
        // exec() blocks until the dialog closes. Called directly it would hold up the emitter of
        // uiModeChanged, so it is queued.
        QMetaObject::invokeMethod(this, "exec", Qt::QueuedConnection, Q_ARG(bool, false));
    }
}

void SliceDlgExpert::showEvent(QShowEvent* event) {
    // Widths depend on the translated texts, so they are measured at the first showing after each
    // retranslate() and not at every one.
    if (widthsPending_) {
        QLabel* const labels[] = {&doWhat_, &profileLabel_, nullptr};
        setSameLabelWidth(labels);
        tabs_.adjustSize();
        adjustSize();
        widthsPending_ = false;
    }
    ConfigDlg::showEvent(event);
}

void SliceDlgExpert::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    ConfigDlg::changeEvent(event);
}
