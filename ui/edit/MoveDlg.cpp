/*
 * Keeps the three coordinate fields and the position of the picked models in step in both
 * directions. Scene signals lead to onModelUpdated, which writes the position into the fields; a
 * changed field leads to moveAxis, which sends the scene the distance still to go. The updating
 * flag is set during both, so that neither direction sets off the other. The buttons bypass the
 * fields and call the scene directly.
 */
#include "MoveDlg.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "ui/main/GraphMgr.h"

MoveDlg::MoveDlg() : EditDlg(97), xLabel(QStringLiteral("X:")), yLabel(QStringLiteral("Y:")), zLabel(QStringLiteral("Z:")) {
    for (QDoubleSpinBox* spin : {&xSpin, &ySpin, &zSpin}) setupEditSpin(spin, -9999, 9999, QStringLiteral("mm"));
    // Names for the window tests, which drive the fields as a user would.
    xSpin.setObjectName(QStringLiteral("xSpin"));
    ySpin.setObjectName(QStringLiteral("ySpin"));
    zSpin.setObjectName(QStringLiteral("zSpin"));
    centerBtn.setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);

    auto* layout = new QVBoxLayout;
    layout->addLayout(newLabelledRow(&xLabel, {&xSpin}));
    layout->addLayout(newLabelledRow(&yLabel, {&ySpin}));
    layout->addLayout(newLabelledRow(&zLabel, {&zSpin}));
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(&platformBtn);
    buttons->addWidget(&centerBtn);
    layout->addLayout(buttons);
    setContentLayout(layout);
    retranslate();

    GraphMgr& graph = GraphMgr::instance();
    UiStateMgr& state = UiStateMgr::instance();
    connect(&xSpin, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &MoveDlg::onMoveX);
    connect(&ySpin, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &MoveDlg::onMoveY);
    connect(&zSpin, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &MoveDlg::onMoveZ);
    connect(&centerBtn, &QPushButton::clicked, &graph, &GraphMgr::centerPickedModel);
    connect(&platformBtn, &QPushButton::clicked, &graph, &GraphMgr::onPlatformPickedModel);
    connect(this, &EditDlg::defBtnClicked, &graph, &GraphMgr::resetPickedModelPos);
    connect(&graph, &GraphMgr::pickedModelChanged, this, &MoveDlg::onModelUpdated);
    // Qt calls slots in the order they were connected, so the Z lock is applied after
    // onModelUpdated has made the panel editable. Keep this order.
    connect(&graph, &GraphMgr::pickedModelChanged, this, &MoveDlg::onUpdatedZSpin);
    connect(&graph, &GraphMgr::pickedModelMoved, this, &MoveDlg::onModelUpdated);
    connect(&state, &UiStateMgr::uiModeChanged, this, [this](int mode, int last) { onUiModeChanged(mode, last); });
    connect(&state, &UiStateMgr::fontSizeChanged, this,
            [this](int size, int* pixels) { onFontSizeChanged(size, pixels); });
    // The signal reports only later changes, so the current font size is applied once by hand.
    onFontSizeChanged(state.fontSize(), state.pixels());
}

void MoveDlg::retranslate() {
    setTitle(UiTextTable::text(16));
    platformBtn.setText(UiTextTable::text(98));
    centerBtn.setText(UiTextTable::text(99));
}

void MoveDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    EditDlg::changeEvent(event);
}

void MoveDlg::onFontSizeChanged(int, const int* pixels) {
    styleAxisLabels({&xLabel, &yLabel, &zLabel}, pixels[1]);
}

// With nothing picked the panel is made uneditable and the fields keep their last numbers.
void MoveDlg::onModelUpdated() {
    if (updating) return;
    float position[3];
    if (GraphMgr::instance().pickedPosition(&position[0], &position[1], &position[2]) == 0) {
        setEditable(false);
        return;
    }
    // setValue emits valueChanged just as typing does. A field rounds to its decimals, so without
    // the flag merely showing a position could move the models by the rounding difference.
    updating = true;
    xSpin.setValue(position[0]);
    ySpin.setValue(position[1]);
    zSpin.setValue(position[2]);
    updating = false;
    setEditable(true);
}

// The scene takes distances, not targets: with the models at X 12.5 and 20 typed, it gets (7.5, 0,
// 0). The position is read afresh for each change, so moves made elsewhere are included.
void MoveDlg::moveAxis(int axis, double typed) {
    if (updating) return;
    float position[3];
    // With nothing picked there is no position to move from.
    if (GraphMgr::instance().pickedPosition(&position[0], &position[1], &position[2]) == 0) return;
    const float d = static_cast<float>(typed) - position[axis];
    // Rounding leftovers below 0.001 mm send no command, which also keeps them out of the undo
    // history.
    if (std::fabs(d) < 0.001f) return;
    float delta[3] = {0, 0, 0};
    delta[axis] = d;
    // Scene signals that arrive during the move are ignored, so the field being typed in is not
    // rewritten.
    updating = true;
    GraphMgr::instance().movePickedModel(delta[0], delta[1], delta[2]);
    updating = false;
}

void MoveDlg::onMoveX() { moveAxis(0, xSpin.value()); }
void MoveDlg::onMoveY() { moveAxis(1, ySpin.value()); }
void MoveDlg::onMoveZ() { moveAxis(2, zSpin.value()); }

// The Z field is locked as long as the picked models have supports.
void MoveDlg::onUpdatedZSpin() { zSpin.setEnabled(GraphMgr::instance().pickedModelSupportCount() == 0); }

// Only a change to mode 0 matters. Coming from mode 1 the fields are not read again; coming from
// mode 2 the Z lock is renewed as well, after the fields, in the same order as for a new pick.
void MoveDlg::onUiModeChanged(int mode, int lastMode) {
    if (mode != 0) return;
    if (lastMode != 1) onModelUpdated();
    if (lastMode == 2) onUpdatedZSpin();
}
