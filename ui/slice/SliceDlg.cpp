/*
 * Runs the slicing dialog from the stored settings to a submitted job. On OK the job is first
 * filled from the engine's parameter file and the machine, then overlaid with the controls, then
 * judged and corrected by the questions, so those steps must keep their order. Apart from a job
 * that cannot be built, which closes the dialog, a refusal at any step leaves it open with the
 * settings as they are. Save is enabled while the shown values differ from the stored ones.
 */
#include "SliceDlg.h"

#include <QEvent>
#include <QVBoxLayout>

#include "SliceDlgAid.h"
#include "app/LayoutUtil.h"
#include "app/MsgBox.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "ui/main/GraphMgr.h"

namespace {

QMessageBox::StandardButton ask(const QString& text) {
    return MsgBox::show(QMessageBox::Question, UiTextTable::text(14), text, QMessageBox::Yes | QMessageBox::No);
}

bool usesRightExtruder() {
    bool right = false, left = false;
    GraphMgr::instance().usedExtruders(&right, &left);
    return right;
}

// The raft-or-brim question; a raft or brim added goes on the extruder that prints.
bool addRaftOrBrim(TextId question, SliceParams& p) {
    const RaftOrBrim answer = askRaftOrBrim(question);
    // Extruder 0 is the right one and 1 the left; when both print, the right one gets the raft or
    // brim.
    const int extruder = usesRightExtruder() ? 0 : 1;
    if (answer == RaftOrBrim::Raft) {
        p.raft.enable = true;
        p.raft.extruderId = extruder;
    } else if (answer == RaftOrBrim::Brim) {
        p.brim.enable = true;
        p.brim.extruderId = extruder;
    }
    return answer != RaftOrBrim::Neither;
}

}  // namespace

SliceDlg::SliceDlg(QWidget* parent) : ConfigDlg(parent) {
    setWindowTitle(UiTextTable::text(28));
    auto* layout = new QVBoxLayout(&frame);
    layout->addWidget(&cfg_);
    connect(&cfg_, &SliceCfgWgt::sizeChanged, this, [this] { onAdjustSize(); });
    connect(&cfg_, &SliceCfgWgt::configChanged, this, [this] { saveBtn.setEnabled(true); });
    connect(&okBtn, &QPushButton::clicked, this, [this] { onOk(); });
    connect(&cancelBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(&saveBtn, &QPushButton::clicked, this, [this] { onApply(); });
    connect(&UiStateMgr::instance(), &UiStateMgr::machineIdChanged, this, [this] { onMachineIdChanged(); });
    setNoDefaultButton(this);
}

// Loading with compareOnly false also resets the after-slice choices to the stored ones, so each
// run starts from the saved state.
int SliceDlg::exec() {
    bool changed = false;
    cfg_.loadConfig(changed, false);
    saveBtn.setEnabled(changed);
    return ConfigDlg::exec();
}

void SliceDlg::onAdjustSize() { adjustDlgSize(); }

void SliceDlg::showEvent(QShowEvent* event) {
    adjustDlgSize();
    ConfigDlg::showEvent(event);
}

void SliceDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) setWindowTitle(UiTextTable::text(28));
    ConfigDlg::changeEvent(event);
}

void SliceDlg::onApply() {
    cfg_.saveConfig();
    saveBtn.setEnabled(false);
}

// A hidden dialog needs no update, since exec loads everything again. While visible, compareOnly
// true keeps the preview and print ticks the user has just set.
void SliceDlg::onMachineIdChanged() {
    if (!isVisible()) return;
    bool changed = false;
    cfg_.loadConfig(changed, true);
    saveBtn.setEnabled(changed);
}

void SliceDlg::onOk() {
    SliceJob job;
    SliceDlgAid& aid = SliceDlgAid::get();
    QString failure;
    // Tried before any question, so nobody answers a series of them for an engine that cannot run.
    // The dialog closes first and the reason is shown after it.
    if (!aid.buildJob(job, &failure)) {
        reject();
        SliceDlgAid::showCannotSlice(failure);
        return;
    }
    if (!confirmSingleExtruder()) return;
    if (!cfg_.extrudersAvailable()) {
        if (MsgBox::show(QMessageBox::Warning, UiTextTable::text(35), UiTextTable::text(513),
                         QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        GraphMgr::instance().resetModelExtruder();
    }
    // Read only now, because the two steps above may have reset the extruders of the models.
    cfg_.fillJob(job);
    if (!checkBeforeSlice(job)) return;
    QString path;
    if (!aid.chooseOutputFile(path, this)) return;
    bool preview = false, print = false;
    cfg_.afterSliceChoices(preview, print);
    // Without captures the lambda converts to the plain function pointer that startSlice stores,
    // and cfg_ travels as the user pointer. It is called after slicing, so cfg_ must still exist
    // then.
    const auto check = [](void* user) { return static_cast<SliceCfgWgt*>(user)->extrudersAvailable(); };
    if (aid.startSlice(path, job, preview, print, check, &cfg_)) accept();
}

bool SliceDlg::checkBeforeSlice(SliceJob& job) {
    SliceParams& p = job.params;
    GraphMgr& graph = GraphMgr::instance();
    const bool placed = graph.allModelsPlaced();
    if (!placed && ask(UiTextTable::text(499)) != QMessageBox::Yes) return false;
    // Thickness of the solid layers; the first bottom layer has its own height. With 0.2 layers, a
    // 0.3 first layer and 3 solid layers each way, top is 0.6 and bottom 2 * 0.2 + 0.3 = 0.7, so
    // nothing is asked.
    const float top = static_cast<float>(p.infill.topSolidCnt) * p.layerHeight;
    const float bottom = static_cast<float>(p.infill.bottomSolidCnt - 1) * p.layerHeight + p.firstLayerHeight;
    if ((top < 0.4f || bottom < 0.4f) &&
        ask(UiTextTable::text(536).arg(QString::number(top, 'g', 6), QString::number(bottom, 'g', 6))) !=
            QMessageBox::Yes)
        return false;
    bool usesRight = false, usesLeft = false;
    graph.usedExtruders(&usesRight, &usesLeft);
    if (!p.dittoPrint.enable && usesRight && usesLeft && !p.wall.enable && ask(UiTextTable::text(512)) == QMessageBox::Yes)
        p.wall.enable = true;
    // Also covers a wall switched on by the question just above. Declining here can still lead to
    // the support question below.
    const bool added = !p.raft.enable && !p.brim.enable && p.wall.enable && addRaftOrBrim(511, p);
    if (!added && !p.raft.enable && !p.brim.enable && job.supportExtruder != 0 && graph.totalSupportCount() != 0 &&
        graph.supportType() == 0)
        addRaftOrBrim(510, p);
    // Comes after the raft questions so that a raft added there counts. One unit is kept for it: a
    // scene reaching 149.5 on a machine 150 high gives 150.5 and is asked about.
    if (placed && p.raft.enable) {
        float min[3], max[3];
        graph.sceneBoundingBox(min, max, true);
        if (max[2] + 1.0f > UiStateMgr::instance().machine()->sizeZ &&
            ask(UiTextTable::text(500)) != QMessageBox::Yes)
            return false;
    }
    // An id left at -1 marks an extruder not in use, whose temperatures are then not checked.
    int r = -1, l = -1;
    cfg_.selectedMaterials(r, l);
    return checkTemperatureLimit(r != -1, l != -1, static_cast<float>(p.rightTemp), static_cast<float>(p.leftTemp),
                                 job.resetTempsR, job.resetTempsL);
}
