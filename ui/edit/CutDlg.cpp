/*
 * Passes the choices of the cut panel on to the 3D view and the shared UI state, and takes the
 * plane's position back from the view. Entering the cut mode, picking a model and choosing a
 * direction all lead to applyDirection(), which makes the plane in view follow the combo box. The
 * start button is only forwarded to CutDlgMgr, which reads the choices from UiStateMgr and
 * GraphMgr, so each change of a field has to be stored there at once.
 */
#include "CutDlg.h"

#include <QEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

#include "CutDlgMgr.h"
#include "app/LayoutUtil.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "ui/main/GraphMgr.h"

namespace {
// The model edit mode of the Cut button.
constexpr int kCutMode = 3;
}  // namespace

CutDlg::CutDlg() : EditDlg(103) {
    // The items get their texts later, by index, in retranslate(); the number stored as data is
    // what direction() returns.
    for (int direction = 0; direction < 4; ++direction) dirCombo.addItem(QString(), direction);
    // Each keystroke moves the plane, so the user sees where it goes while typing.
    setupEditSpin(&posSpin, -9999, 9999, QStringLiteral("mm"), true);

    auto* layout = new QVBoxLayout;
    layout->addStretch(2);
    layout->addLayout(newLabelledRow(&dirLabel, {&dirCombo}));
    layout->addSpacing(4);
    layout->addLayout(newLabelledRow(&posLabel, {&posSpin}));
    layout->addSpacing(4);
    layout->addWidget(&keepCheck);
    layout->addStretch(3);
    setContentLayout(layout);
    retranslate();

    GraphMgr& graph = GraphMgr::instance();
    UiStateMgr& state = UiStateMgr::instance();
    // Connected after the combo box is filled: adding the first item moves the index from -1 to 0,
    // which would run onCutDirChanged() during construction.
    connect(&dirCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &CutDlg::onCutDirChanged);
    connect(&posSpin, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &CutDlg::onCutPosChanged);
    connect(&keepCheck, &QCheckBox::stateChanged, this, &CutDlg::onKeepPartsPosChanged);
    connect(this, &EditDlg::defBtnClicked, CutDlgMgr::instance(), &CutDlgMgr::processStartCut);
    connect(&graph, &GraphMgr::cutPosChanged, this, &CutDlg::onCutPosUpdated);
    connect(&graph, &GraphMgr::pickedModelChanged, this, &CutDlg::onPickedModelChanged);
    connect(&state, &UiStateMgr::modelEditModeChanged, this, [this](int mode) { onModelEditModeChanged(mode); });
    connect(&state, &UiStateMgr::fontSizeChanged, this,
            [this](int size, int* pixels) { onFontSizeChanged(size, pixels); });
    onFontSizeChanged(state.fontSize(), state.pixels());
}

void CutDlg::retranslate() {
    setTitle(UiTextTable::text(9));
    dirLabel.setText(UiTextTable::textWithColon(154));
    posLabel.setText(UiTextTable::textWithColon(159));
    // Directions 0 to 3 take the consecutive texts 155 to 158.
    for (int i = 0; i < 4; ++i) dirCombo.setItemText(i, UiTextTable::text(155 + i));
    keepCheck.setText(UiTextTable::text(160));
    keepCheck.setToolTip(UiTextTable::text(667));
    QLabel* labels[] = {&dirLabel, &posLabel, nullptr};
    setSameLabelWidth(labels);
}

void CutDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    // The window's style sheet can reach the panel after the level's signal (at the start): the
    // fields are measured again in the font they have then.
    if (event->type() == QEvent::FontChange)
        QMetaObject::invokeMethod(this, "_onFontSizeChanged", Qt::QueuedConnection,
                                  Q_ARG(int, UiStateMgr::instance().fontSize()), Q_ARG(int, font().pixelSize()));
    EditDlg::changeEvent(event);
}

void CutDlg::onFontSizeChanged(int size, const int* pixels) {
    const QString style = QStringLiteral("font-size:%1px;").arg(pixels[0]);
    dirLabel.setStyleSheet(style);
    posLabel.setStyleSheet(style);
    // The labels are measured once the new style has reached their fonts.
    QMetaObject::invokeMethod(this, "_onFontSizeChanged", Qt::QueuedConnection, Q_ARG(int, size), Q_ARG(int, pixels[0]));
}

// Called by name through the event queue, so a changed name or argument list still compiles but
// the fields are no longer measured.
void CutDlg::_onFontSizeChanged(int size, int) {
    // Never narrower than the longest direction in the level's font: a clipped choice is unreadable.
    const int width = size == 0 ? 115 : 170;
    for (QWidget* field : {static_cast<QWidget*>(&dirCombo), static_cast<QWidget*>(&posSpin)}) {
        // The last setFixedWidth() left both limits at one value; they are released before the new
        // measurement. At level 0 a size hint of 130 gives 130, a hint of 90 gives 115.
        field->setMinimumWidth(0);
        field->setMaximumWidth(QWIDGETSIZE_MAX);
        field->setFixedWidth(std::max(width, field->sizeHint().width()));
    }
    QLabel* labels[] = {&dirLabel, &posLabel, nullptr};
    setSameLabelWidth(labels);
}

int CutDlg::direction() const { return dirCombo.currentData().toInt(); }

void CutDlg::applyDirection(int direction) {
    if (direction >= 1 && direction <= 3) {
        GraphMgr::instance().showCutPlane(direction);
        return;
    }
    {
        // Unblocked, the reset to 0 would run onCutPosChanged() and move the view's plane just
        // before it is hidden.
        const QSignalBlocker blocker(posSpin);
        posSpin.setValue(0);
    }
    CutDlgMgr::instance()->hideCutPlane();
}

void CutDlg::onCutDirChanged() {
    // Without a picked model the view is left alone, but the mode is still stored below; a later
    // pick in cut mode then applies it through onPickedModelChanged().
    if (GraphMgr::instance().pickedCount() != 0) applyDirection(direction());
    UiStateMgr::instance().setModelCutMode(direction(), this);
}

void CutDlg::onCutPosChanged() {
    // If the view emits cutPosChanged during this call, onCutPosUpdated() returns at once and does
    // not rewrite the field while the user is typing in it.
    updating = true;
    GraphMgr::instance().setCutPlanePos(static_cast<float>(posSpin.value()));
    updating = false;
}

void CutDlg::onCutPosUpdated() {
    if (updating) return;
    // Keeps a position that came from the view from being sent back to it by onCutPosChanged().
    const QSignalBlocker blocker(posSpin);
    posSpin.setValue(GraphMgr::instance().cutPlane());
}

void CutDlg::onKeepPartsPosChanged() { UiStateMgr::instance().setCutKeepPartsPos(keepCheck.isChecked(), this); }

void CutDlg::onModelEditModeChanged(int mode) {
    if (mode == kCutMode) applyDirection(direction());
    else CutDlgMgr::instance()->hideCutPlane();
}

void CutDlg::onPickedModelChanged() {
    const bool picked = GraphMgr::instance().pickedCount() != 0;
    if (UiStateMgr::instance().modelEditMode() == kCutMode) {
        // With direction 0 this hides the plane, so a new pick also drops a line that was already
        // drawn.
        if (picked) applyDirection(direction());
        else CutDlgMgr::instance()->hideCutPlane();
    }
    setEditable(picked);
}
