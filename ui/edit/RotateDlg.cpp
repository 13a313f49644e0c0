/*
 * Turns the picked models by relative angles and keeps no orientation of its own. The two step
 * buttons and the field of an axis share one slot, and rotate tells them apart by the sender.
 * lastAngle holds the part of a field's angle that the scene has already been given, so only the
 * difference is sent. A new pick, or a rotation made outside this panel, sets the fields back to
 * 0, and typed angles then count from the orientation at that moment.
 */
#include "RotateDlg.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "ui/main/GraphMgr.h"

namespace {
// Text 2: the degree sign.
QString degrees() { return UiTextTable::text(2); }
}  // namespace

RotateDlg::RotateDlg() : EditDlg(97), placeholderLabel(QStringLiteral("W:")) {
    const char* names[3] = {"X:", "Y:", "Z:"};
    auto* layout = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        Axis& axis = axes[i];
        axis.label.setText(QLatin1String(names[i]));
        // Names for the window tests: "xSpin", "xPlus", "xMinus" and so on.
        const QString axisName = QString(QLatin1Char("xyz"[i]));
        axis.spin.setObjectName(axisName + "Spin");
        axis.plusBtn.setObjectName(axisName + "Plus");
        axis.minusBtn.setObjectName(axisName + "Minus");
        setupEditSpin(&axis.spin, -360, 360, degrees());
        axis.spin.setDecimals(1);
        setStepCaptions(axis, 90);
        layout->addLayout(newLabelledRow(&axis.label, {&axis.plusBtn, &axis.minusBtn, &axis.spin}));
    }
    layout->addLayout(newHiddenLabelRow(&surfaceCheck, &placeholderLabel));
    layout->addStretch(1);
    setContentLayout(layout);
    retranslate();

    const struct {
        Axis& axis;
        void (RotateDlg::*slot)();
    } wiring[] = {{axes[0], &RotateDlg::onRotateX}, {axes[1], &RotateDlg::onRotateY}, {axes[2], &RotateDlg::onRotateZ}};
    // The shared slots must be called through these signals: rotate depends on sender() and does
    // nothing when called directly.
    for (const auto& w : wiring) {
        connect(&w.axis.plusBtn, &QPushButton::clicked, this, w.slot);
        connect(&w.axis.minusBtn, &QPushButton::clicked, this, w.slot);
        connect(&w.axis.spin, qOverload<double>(&QDoubleSpinBox::valueChanged), this, w.slot);
    }
    GraphMgr& graph = GraphMgr::instance();
    UiStateMgr& state = UiStateMgr::instance();
    connect(&surfaceCheck, &QCheckBox::stateChanged, this, &RotateDlg::onSnapChanged);
    connect(this, &EditDlg::defBtnClicked, &graph, &GraphMgr::resetPickedModelRotation);
    connect(&graph, &GraphMgr::pickedModelChanged, this, &RotateDlg::onPickedModelChanged);
    connect(&graph, &GraphMgr::pickedModelRotated, this, &RotateDlg::onModelUpdated);
    connect(&state, &UiStateMgr::fontSizeChanged, this,
            [this](int size, int* pixels) { onFontSizeChanged(size, pixels); });
    onFontSizeChanged(state.fontSize(), state.pixels());
}

// Changes only the captions. The step itself is chosen in onRotateX and onRotateY, so the numbers
// in both places must agree.
void RotateDlg::setStepCaptions(Axis& axis, int stepDeg) {
    axis.plusBtn.setText(QStringLiteral("+%1").arg(stepDeg) + degrees());
    axis.minusBtn.setText(QStringLiteral("-%1").arg(stepDeg) + degrees());
}

void RotateDlg::retranslate() {
    setTitle(UiTextTable::text(21));
    surfaceCheck.setText(UiTextTable::text(454));
    surfaceCheck.setToolTip(UiTextTable::text(666));
}

void RotateDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    EditDlg::changeEvent(event);
}

void RotateDlg::onFontSizeChanged(int, const int* pixels) {
    styleAxisLabels({&axes[0].label, &axes[1].label, &axes[2].label, &placeholderLabel}, pixels[1]);
}

void RotateDlg::onModelUpdated() {
    if (updating) return;
    if (GraphMgr::instance().pickedCount() == 0) {
        setEditable(false);
        return;
    }
    // The flag keeps setValue(0) from reaching rotate, which would turn the models back by the
    // angle shown.
    updating = true;
    for (Axis& axis : axes) {
        axis.spin.setValue(0);
        // Must be reset together with the field: with 30 left here, typing 10 after the reset
        // would turn the models by -20 degrees.
        axis.lastAngle = 0;
    }
    updating = false;
    setEditable(true);
}

void RotateDlg::onPickedModelChanged() {
    onModelUpdated();
    const bool restricted = GraphMgr::instance().pickedSlcModelCount() != 0;
    // The enabled state of the X field doubles as the record of the current restriction; if it
    // already fits the new pick, captions and check box fit as well.
    if (axes[0].spin.isEnabled() == !restricted) return;
    // Unchecking runs onSnapChanged, which ends the rotate mode. It has to happen here, since the
    // user cannot uncheck a disabled box.
    if (restricted && surfaceCheck.isChecked()) surfaceCheck.setChecked(false);
    axes[0].spin.setEnabled(!restricted);
    axes[1].spin.setEnabled(!restricted);
    surfaceCheck.setEnabled(!restricted);
    setStepCaptions(axes[0], restricted ? 180 : 90);
    setStepCaptions(axes[1], restricted ? 180 : 90);
}

// Typing 30 and then 45 sends 30 and then 15; going back to 0 sends -45. The buttons send their
// step and leave the field and lastAngle alone, so a typed angle does not include button turns.
void RotateDlg::rotate(Axis& axis, float x, float y, float z, float stepDeg) {
    if (updating) return;
    // rotatePickedModel may report back through pickedModelRotated; the flag keeps onModelUpdated
    // from clearing the fields after the panel's own turns.
    updating = true;
    GraphMgr& graph = GraphMgr::instance();
    if (sender() == &axis.plusBtn) {
        graph.rotatePickedModel(x, y, z, stepDeg);
    } else if (sender() == &axis.minusBtn) {
        graph.rotatePickedModel(x, y, z, -stepDeg);
    } else if (sender() == &axis.spin) {
        const float typed = static_cast<float>(axis.spin.value());
        const float d = typed - axis.lastAngle;
        // An unchanged angle sends nothing. lastAngle moves only with a turn that was sent, so a
        // skipped difference is not lost.
        if (std::fabs(d) >= 0.01f) {
            graph.rotatePickedModel(x, y, z, d);
            axis.lastAngle = typed;
        }
    }
    updating = false;
}

// A disabled field means a slice-contour pick, which only flips about X and Y.
void RotateDlg::onRotateX() { rotate(axes[0], 1, 0, 0, axes[0].spin.isEnabled() ? 90 : 180); }
void RotateDlg::onRotateY() { rotate(axes[1], 0, 1, 0, axes[1].spin.isEnabled() ? 90 : 180); }
// A turn about Z keeps slice contours level, so the quarter step holds for them too.
void RotateDlg::onRotateZ() { rotate(axes[2], 0, 0, 1, 90); }

// Runs for a click as well as for the unchecking in onPickedModelChanged, so the mode in
// UiStateMgr follows the box in both cases.
void RotateDlg::onSnapChanged(int state) {
    UiStateMgr::instance().setModelRotateMode(state == Qt::Checked ? 1 : 0, this);
}
