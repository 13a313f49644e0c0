/*
 * Offers four rows, each a colour swatch with a button, and turns a click into one call to the
 * scene with the extruder and mode from kRows. The rows, their texts and their clicks share one
 * index into that table. The picked models decide between hint and content page, and the machine
 * decides whether the last two rows show.
 */
#include "ExtruderDlg.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "ui/main/GraphMgr.h"

namespace {

// Per row: the colour entry of its swatch, the caption, and what a click asks of the scene
// (extruder 1 left, 2 right; mode 0 the picked models, 1 duplicate and 2 mirror the whole plate).
struct RowDef {
    int colorIndex;
    int textId;
    int extruder;
    int mode;
};
// The two plate-wide modes also pass extruder 2 and share the swatch colour of the right one.
constexpr RowDef kRows[4] = {{2, 104, 2, 0}, {1, 105, 1, 0}, {2, 106, 2, 1}, {2, 107, 2, 2}};

}  // namespace

ExtruderDlg::ExtruderDlg() : EditDlg(97) {
    GraphMgr& graph = GraphMgr::instance();
    auto* layout = new QVBoxLayout;
    // With the 3 below the rows, the spare height is split 2 to 3, so the rows sit a little above
    // the middle.
    layout->addStretch(2);
    for (int i = 0; i < 4; ++i) {
        Row& row = rows[i];
        QPalette palette = row.swatch.palette();
        palette.setColor(QPalette::Window, graph.color(kRows[i].colorIndex));
        row.swatch.setPalette(palette);
        // A plain child widget doesn't paint its palette's window colour without this.
        row.swatch.setAutoFillBackground(true);
        auto* line = new QHBoxLayout;
        line->addWidget(&row.swatch);
        line->addWidget(&row.button);
        layout->addLayout(line);
        connect(&row.button, &QPushButton::clicked, this, &ExtruderDlg::onSetExtruder);
    }
    layout->addStretch(3);
    setContentLayout(layout);
    retranslate();

    UiStateMgr& state = UiStateMgr::instance();
    connect(this, &EditDlg::defBtnClicked, &graph, &GraphMgr::resetPickedModelExtruder);
    connect(&graph, &GraphMgr::pickedModelChanged, this, &ExtruderDlg::onModelUpdated);
    connect(&state, &UiStateMgr::fontSizeChanged, this, [this](int size) { onFontSizeChanged(size); });
    connect(&state, &UiStateMgr::machineIdChanged, this, [this](int id) { onMachineIdChanged(id); });
    onFontSizeChanged(state.fontSize());
    onMachineIdChanged(state.machineId());
}

void ExtruderDlg::retranslate() {
    setTitle(UiTextTable::text(12));
    for (int i = 0; i < 4; ++i) rows[i].button.setText(UiTextTable::text(kRows[i].textId));
}

void ExtruderDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    EditDlg::changeEvent(event);
}

void ExtruderDlg::onFontSizeChanged(int size) {
    const int side = bySizeLevel(size, 20, 35, 40);
    for (Row& row : rows) row.swatch.setFixedSize(side, side);
}

// Takes the machine from the UI state, not from the id. With no machine known, both rows are
// hidden.
void ExtruderDlg::onMachineIdChanged(int) {
    const MachineDef* machine = UiStateMgr::instance().machine();
    // Duplicate and mirrored printing need one X carriage per extruder.
    const bool dualModes = machine && machine->separatedExtruder;
    for (int i = 2; i < 4; ++i) {
        rows[i].swatch.setVisible(dualModes);
        rows[i].button.setVisible(dualModes);
    }
}

// With nothing picked the panel falls back to its hint page, so no row can be clicked without a
// target.
void ExtruderDlg::onModelUpdated() { setEditable(GraphMgr::instance().pickedCount() != 0); }

// The sender is one of the four buttons, so at most one row matches: the mirror button sends
// extruder 2 with mode 2.
void ExtruderDlg::onSetExtruder() {
    for (int i = 0; i < 4; ++i) {
        if (sender() == &rows[i].button) GraphMgr::instance().setPickedModelExtruder(kRows[i].extruder, kRows[i].mode);
    }
}
