/*
 * Turns a typed size or percentage into a factor relative to what the axis has now, sends it to
 * GraphMgr and then reads the fields back from the scene. The updating flag links scale() and
 * onModelUpdated(): filling a field emits valueChanged, and a scene signal may arrive during the
 * panel's own scaling, so both return at once while the flag is set. percentRef carries the
 * percentage reached so far; scale() multiplies it, and onModelUpdated() starts it again at 100.
 */
#include "ScaleDlg.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "ui/main/GraphMgr.h"

namespace {

constexpr float kMmPerInch = 25.4f;
// Below this, an extent counts as flat, and a change as no change (mm).
constexpr float kMinMm = 0.001f;

}  // namespace

float sizeFactor(float typedSize, float extent) {
    // An extent of 0 makes this infinite or not a number, which the next line turns into 0. Typing
    // 30 over an extent of 20 gives 1.5; an extent of 0.0005 is refused as flat.
    const float factor = typedSize / extent;
    return extent >= kMinMm && std::isfinite(factor) && factor > 0 ? factor : 0.0f;
}

ScaleDlg::ScaleDlg() : EditDlg(97), placeholderLabel(QStringLiteral("W:")) {
    const char* names[3] = {"X:", "Y:", "Z:"};
    auto* layout = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        Axis& axis = axes[i];
        axis.label.setText(QLatin1String(names[i]));
        // Names for the window tests: "xSize", "xPercent" and so on.
        const QString axisName = QString(QLatin1Char("xyz"[i]));
        axis.sizeSpin.setObjectName(axisName + "Size");
        axis.percentSpin.setObjectName(axisName + "Percent");
        setupEditSpin(&axis.sizeSpin, 0.01, 9999, QStringLiteral("mm"));
        setupEditSpin(&axis.percentSpin, 0.01, 99999, QStringLiteral("%"));
        layout->addLayout(newLabelledRow(&axis.label, {&axis.sizeSpin, &axis.percentSpin}));
    }
    uniformCheck.setChecked(true);
    layout->addLayout(newHiddenLabelRow(&uniformCheck, &placeholderLabel));
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(&unitBtn);
    // Held at the size its caption asks for in the font it has: the font of the level reaches the
    // panel only when it is first shown in the window, after it was made.
    maximizeBtn.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    buttons->addWidget(&maximizeBtn);
    layout->addLayout(buttons);
    setContentLayout(layout);
    retranslate();

    // Both fields of an axis share one slot; scale() tells them apart by sender().
    void (ScaleDlg::*scalers[3])() = {&ScaleDlg::onScaleX, &ScaleDlg::onScaleY, &ScaleDlg::onScaleZ};
    for (int i = 0; i < 3; ++i) {
        connect(&axes[i].sizeSpin, qOverload<double>(&QDoubleSpinBox::valueChanged), this, scalers[i]);
        connect(&axes[i].percentSpin, qOverload<double>(&QDoubleSpinBox::valueChanged), this, scalers[i]);
    }
    GraphMgr& graph = GraphMgr::instance();
    UiStateMgr& state = UiStateMgr::instance();
    connect(&unitBtn, &QPushButton::clicked, this, &ScaleDlg::onInchMM);
    connect(&maximizeBtn, &QPushButton::clicked, &graph, &GraphMgr::maximizePickedModel);
    connect(this, &EditDlg::defBtnClicked, &graph, &GraphMgr::resetPickedModelSize);
    connect(&graph, &GraphMgr::pickedModelChanged, this, &ScaleDlg::onModelUpdated);
    connect(&graph, &GraphMgr::pickedModelScaled, this, &ScaleDlg::onModelUpdated);
    connect(&state, &UiStateMgr::uiModeChanged, this, [this](int mode, int last) { onUiModeChanged(mode, last); });
    connect(&state, &UiStateMgr::fontSizeChanged, this,
            [this](int size, int* pixels) { onFontSizeChanged(size, pixels); });
    // The signal reports later changes only, so the present font size is applied by hand.
    onFontSizeChanged(state.fontSize(), state.pixels());
}

void ScaleDlg::retranslate() {
    setTitle(UiTextTable::text(23));
    uniformCheck.setText(UiTextTable::text(455));
    unitBtn.setText(UiTextTable::text(inchToMm ? 100 : 101));
    maximizeBtn.setText(UiTextTable::text(102));
}

void ScaleDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    EditDlg::changeEvent(event);
}

void ScaleDlg::onFontSizeChanged(int, const int* pixels) {
    styleAxisLabels({&axes[0].label, &axes[1].label, &axes[2].label, &placeholderLabel}, pixels[1]);
}

// Callers set updating first: setValue() emits valueChanged, which would otherwise come back into
// scale() as if the user had typed.
void ScaleDlg::refreshFields() {
    float size[3] = {0, 0, 0};
    GraphMgr::instance().pickedSize(&size[0], &size[1], &size[2]);
    for (int i = 0; i < 3; ++i) {
        axes[i].sizeSpin.setValue(size[i]);
        axes[i].percentSpin.setValue(axes[i].percentRef);
    }
}

void ScaleDlg::onModelUpdated() {
    if (updating) return;
    if (GraphMgr::instance().pickedCount() == 0) {
        setEditable(false);
        return;
    }
    updating = true;
    // The size found in the scene becomes the new 100 %.
    for (Axis& axis : axes) axis.percentRef = 100;
    refreshFields();
    updating = false;
    setEditable(true);
}

void ScaleDlg::scale(int index) {
    if (updating) return;
    Axis& axis = axes[index];
    float size[3] = {0, 0, 0};
    GraphMgr& graph = GraphMgr::instance();
    if (graph.pickedSize(&size[0], &size[1], &size[2]) == 0) return;
    float f = 1;
    // The factor is relative to the present state: with percentRef at 150, typing 75 gives 0.5,
    // not 0.75.
    if (sender() == &axis.sizeSpin) f = sizeFactor(static_cast<float>(axis.sizeSpin.value()), size[index]);
    else if (sender() == &axis.percentSpin) f = sizeFactor(static_cast<float>(axis.percentSpin.value()), axis.percentRef);
    updating = true;
    // Compares the change in millimetres: going from 100 to 100.001 % on a 20 mm axis moves 0.0002
    // mm and is dropped.
    if (f > 0 && axis.sizeSpin.value() * std::fabs(1 - f) >= kMinMm) {
        float factors[3] = {f, f, f};
        if (uniformCheck.isChecked()) {
            // Axes scaled apart earlier keep their proportion: at 200, 100 and 100 %, typing 300
            // for X gives 300, 150 and 150.
            for (Axis& each : axes) each.percentRef *= f;
        } else {
            factors[(index + 1) % 3] = factors[(index + 2) % 3] = 1;
            axis.percentRef *= f;
        }
        graph.scalePickedModel(factors[0], factors[1], factors[2]);
    }
    // A refused size (a flat axis) is replaced by the extent again.
    refreshFields();
    updating = false;
}

void ScaleDlg::onScaleX() { scale(0); }
void ScaleDlg::onScaleY() { scale(1); }
void ScaleDlg::onScaleZ() { scale(2); }

void ScaleDlg::onInchMM() {
    const float f = inchToMm ? kMmPerInch : 1 / kMmPerInch;
    // updating stays clear here, so a pickedModelScaled signal gets through to onModelUpdated()
    // and the percentages return to 100.
    GraphMgr::instance().scalePickedModel(f, f, f);
    // The flag is flipped one line later, so the two text numbers stand the other way round than
    // in retranslate().
    unitBtn.setText(UiTextTable::text(inchToMm ? 101 : 100));
    inchToMm = !inchToMm;
}

void ScaleDlg::onUiModeChanged(int mode, int lastMode) {
    // On a return from mode 1 the fields and the percentages reached are left as they are.
    if (mode == 0 && lastMode != 1) onModelUpdated();
}
