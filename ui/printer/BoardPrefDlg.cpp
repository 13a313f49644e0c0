/*
 * Lets the user edit the name and nozzle distance stored in the printer, working from the data
 * cache rather than the link. exec connects, turns away a printer that is not idle, refills the
 * widgets from the cache and runs the dialog; onOk compares the widgets with the same cache and
 * queues a write plus a re-read for what differs. Changes of language or font size only set a
 * flag, and the next showEvent does the relayout.
 */
#include "BoardPrefDlg.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

#include "ComCmd.h"
#include "ComDatMgr.h"
#include "ComMgr.h"
#include "ConnectMgr.h"
#include "app/LayoutUtil.h"
#include "app/MachineTable.h"
#include "app/MsgBox.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"

namespace {
void setupSpin(QDoubleSpinBox& spin, double limit) {
    // The range is symmetric because the distance may be negative. The single decimal set below is
    // what changed() relies on, since the box rounds a value to it.
    spin.setRange(-limit, limit);
    spin.setSingleStep(0.1);
    spin.setDecimals(1);
    spin.setSuffix(QStringLiteral("mm"));
}

// Whether the spin box holds another value than the cached one, as the box shows it (one decimal):
// an untouched box showing 0.3 for a stored 0.25 has not been changed.
bool changed(const QDoubleSpinBox& spin, float cached) {
    // Both sides become whole tenths: a cached 0.25 gives 2.5, which lround takes to 3, equal to
    // the 3 of a box showing 0.3. A box moved to 0.4 gives 4 and counts as changed.
    return std::lround(spin.value() * 10) != std::lround(static_cast<double>(cached) * 10);
}

bool hasOneCarriage(const ComDatMgr& data) {
    // A machine missing from the table gives a null pointer and counts as no, which hides the
    // distance row.
    const MachineDef* machine = data.machine();
    return data.info.toolCount == 2 && machine && !machine->separatedExtruder;
}
}  // namespace

QValidator::State _ComNameValidator::validate(QString& input, int&) const {
    // The limit counts encoded bytes, not characters: 16 letters of two bytes each already fill
    // it. Invalid, unlike Intermediate, makes the line edit refuse the keystroke.
    if (input.toUtf8().size() > 32 || input.contains(QLatin1Char(';'))) return Invalid;
    for (const QChar c : input)
        if (c.category() == QChar::Other_Control) return Invalid;
    return Acceptable;
}

BoardPrefDlg::BoardPrefDlg(QWidget* parent) : ConfigDlg(parent) {
    nameEdit_.setValidator(new _ComNameValidator(&nameEdit_));
    setupSpin(xSpin_, 150);
    setupSpin(ySpin_, 100);
    xLabel_.setText(QStringLiteral("X"));
    yLabel_.setText(QStringLiteral(", Y"));
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(&nameLabel_);
    nameRow->addWidget(&nameEdit_, 1);
    auto* distRow = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{&distLabel_, &xLabel_, &xSpin_, &yLabel_, &ySpin_})
        distRow->addWidget(w);
    distRow->addStretch();
    auto* layout = new QVBoxLayout(&frame);
    layout->addLayout(nameRow);
    layout->addLayout(distRow);
    saveBtn.hide();
    connect(&okBtn, &QPushButton::clicked, this, &BoardPrefDlg::onOk);
    connect(&cancelBtn, &QPushButton::clicked, this, &QDialog::close);
    connect(ComMgr::instance(), &ComMgr::connectChanged, this, &BoardPrefDlg::onConnectChanged);
    connect(&UiStateMgr::instance(), &UiStateMgr::fontSizeChanged, this, &BoardPrefDlg::onFontSizeChanged);
    retranslate();
    fill();
    // The signal connected above reports only later changes, so the current size is applied by
    // hand.
    onFontSizeChanged(UiStateMgr::instance().fontSize());
    setNoDefaultButton(this);
}

void BoardPrefDlg::retranslate() {
    setWindowTitle(UiTextTable::text(17));
    nameLabel_.setText(UiTextTable::textWithColon(451));
    distLabel_.setText(UiTextTable::textWithColon(450));
}

void BoardPrefDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // New texts may need other label widths, which are measured at the next show.
        relayoutPending_ = true;
    }
    ConfigDlg::changeEvent(event);
}

void BoardPrefDlg::showEvent(QShowEvent* event) {
    // The flag starts out true, so the first show lays out too; later shows skip the work unless
    // the font size or language changed.
    if (relayoutPending_) {
        QLabel* labels[] = {&nameLabel_, &distLabel_, nullptr};
        setSameLabelWidth(labels);
        adjustDlgSize();
        relayoutPending_ = false;
    }
    ConfigDlg::showEvent(event);
}

int BoardPrefDlg::exec() {
    if (!ConnectMgr::instance()->doConnect()) return 0;
    // machineState gives 0 only for READY in both words, so printing, homing, paused and error
    // states are all refused here.
    if (ComDatMgr::instance()->status.state != 0) {
        MsgBox::show(QMessageBox::Information, UiTextTable::text(14), UiTextTable::text(494), QMessageBox::Ok);
        return 0;
    }
    // From the cache at each opening: an edit cancelled earlier is never sent later.
    fill();
    return QDialog::exec();
}

void BoardPrefDlg::fill() {
    const ComDatMgr* data = ComDatMgr::instance();
    nameEdit_.setText(data->info.name);
    const bool distance = hasOneCarriage(*data);
    for (QWidget* w : std::initializer_list<QWidget*>{&distLabel_, &xLabel_, &xSpin_, &yLabel_, &ySpin_}) {
        w->setVisible(distance);
        // onOk reads this enabled state to decide whether the distance applies, so it must be set
        // along with the visibility.
        w->setEnabled(distance);
    }
    if (distance) {
        xSpin_.setValue(static_cast<double>(data->extruderDist.x));
        ySpin_.setValue(static_cast<double>(data->extruderDist.y));
    }
}

void BoardPrefDlg::onConnectChanged(bool connect) {
    // A new connection overwrites unsaved edits with the cached data; a lost one closes the dialog
    // without queueing anything.
    if (connect) fill();
    else close();
}

void BoardPrefDlg::onFontSizeChanged(int size) {
    setMinimumWidth(size == 0 ? 360 : size == 1 ? 540 : 720);
    relayoutPending_ = true;
}

void BoardPrefDlg::onOk() {
    ComMgr* com = ComMgr::instance();
    const ComDatMgr* data = ComDatMgr::instance();
    // The read is queued after the write, so that it fetches the name as the printer then holds
    // it.
    if (nameEdit_.text() != data->info.name) {
        com->addCmd(new ComSetName(nameEdit_.text()), 3, false);
        com->addCmd(new ComGetInfo, 3, false);
    }
    if (xSpin_.isEnabled() && (changed(xSpin_, data->extruderDist.x) || changed(ySpin_, data->extruderDist.y))) {
        // A change of either coordinate sends both.
        com->addCmd(new ComSetExtruderDist(static_cast<float>(xSpin_.value()), static_cast<float>(ySpin_.value())), 3,
                    false);
        com->addCmd(new ComGetExtruderDist, 3, false);
    }
    accept();
}
