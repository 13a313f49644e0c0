/*
 * Keeps three things in step: the checked edit button, the model edit mode in UiStateMgr and the
 * panel shown beside the column. A new check goes out through onChangeMode with this menu as the
 * source, and a mode set elsewhere comes in through onModeBeChanged, which drops whatever the menu
 * sent itself. Opening is separate from checking: the expanded signals put a panel into
 * panelColumn or empty it. When the scene or the machine makes the checked button unusable, the
 * check moves to View before that button is disabled or hidden.
 */
#include "EditMenu.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <stdexcept>

#include "app/ConfigMgr.h"
#include "app/MachineTable.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "ui/main/GraphMgr.h"
#include "ui/main/ImgExpandBtn.h"

namespace {

// View comes first in the column but last among the modes, so both conversions between button and
// mode treat it as a case of its own.
constexpr int kViewMode = 5;
// In the order of EditMenu::Button. Each name becomes part of resource paths: "cut" gives
// ":/menu-cut", ":/menu-cutHover" and so on.
constexpr const char* kNames[EditMenu::ButtonCount] = {"view", "move", "rotate", "scale", "cut", "extruder"};
constexpr char kKeys[EditMenu::ButtonCount] = {'V', 'M', 'R', 'S', 'C', 'E'};
// Text 670: "Unsupported File Type".
constexpr int kUnsupportedText = 670;

// Move (1) gives 0 and Extruder (5) gives 4. ButtonCount (6) would give 5, the mode of View, so
// callers must rule it out first. onModeBeChanged holds the inverse.
int modeOf(int button) { return button == EditMenu::View ? kViewMode : button - 1; }

}  // namespace

EditMenu::EditMenu()
    : buttonsColumn(new QVBoxLayout), panelColumn(new QVBoxLayout) {
    EditDlg* panels[ButtonCount] = {&viewDlg, &moveDlg, &rotateDlg, &scaleDlg, &cutDlg, &extruderDlg};
    for (int i = 0; i < ButtonCount; ++i) {
        const QString stem = QStringLiteral(":/menu-") + kNames[i];
        // The view button can't be disabled and has no picture for it.
        const QString disabled = i == View ? QString() : stem + "Disable";
        Cell& cell = cells[i];
        cell.button = new ImgExpandBtn(56, 48, 48, 48, stem, stem + "Press", stem + "Hover", stem + "Expand", disabled);
        cell.button->setParent(this);
        cell.button->setShortcut(QKeySequence(kKeys[i]));
        cell.panel = panels[i];
        cell.panel->hide();
    }
    // Comes before addButton, which copies the checked state into the ready state, and before the
    // toggled connections, so that building the menu doesn't set an edit mode.
    cells[View].button->setChecked(true);
    for (Cell& cell : cells) group.addButton(cell.button);
    retranslate();

    for (Cell& cell : cells) {
        // Stands on the left of the button only, so the button sits right of its cell's centre
        // while the caption stays centred. onFontSizeChanged replaces the width of 80 before the
        // constructor ends.
        cell.indent = new QSpacerItem(80, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addSpacerItem(cell.indent);
        row->addWidget(cell.button);
        row->addStretch(1);
        auto* column = new QVBoxLayout;
        column->setSpacing(4);
        column->addLayout(row);
        column->addWidget(&cell.caption, 0, Qt::AlignHCenter);
        cell.caption.setAlignment(Qt::AlignCenter);
        buttonsColumn->addLayout(column);
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttonsColumn);
    layout->addLayout(panelColumn);
    layout->addStretch(1);

    GraphMgr& graph = GraphMgr::instance();
    UiStateMgr& state = UiStateMgr::instance();
    connect(&graph, &GraphMgr::pickedModelChanged, this, &EditMenu::updateEditEnableState);
    connect(&graph, &GraphMgr::projStateUpdated, this, &EditMenu::updateEditEnableState);
    connect(&state, &UiStateMgr::fontSizeChanged, this, [this](int size) { onFontSizeChanged(size); });
    connect(&state, &UiStateMgr::uiModeChanged, this, [this](int mode, int last) { onUiModeChanged(mode, last); });
    connect(&state, &UiStateMgr::modelEditModeChanged, this, &EditMenu::onModeBeChanged);
    connect(&state, &UiStateMgr::machineIdChanged, this, [this](int id) { onMachineIdChanged(id); });
    void (EditMenu::*expanders[ButtonCount])(bool) = {&EditMenu::onExpandView,   &EditMenu::onExpandMove,
                                                      &EditMenu::onExpandRotate, &EditMenu::onExpandScale,
                                                      &EditMenu::onExpandCut,    &EditMenu::onExpandExtruder};
    for (int i = 0; i < ButtonCount; ++i) {
        connect(cells[i].button, &QAbstractButton::toggled, this, &EditMenu::onChangeMode);
        connect(cells[i].button, &ImgExpandBtn::expanded, this, expanders[i]);
        connect(cells[i].panel, &QDialog::accepted, this, &EditMenu::onDlgAccept);
    }
    // The signals report only later changes, so the present font size, machine and scene are
    // applied by hand once here. The cells and layouts must exist by then.
    onFontSizeChanged(state.fontSize());
    applyMachine(ConfigMgr::instance().history.machineId);
    updateEditEnableState();
}

// Tests isHidden rather than isVisible, because a child of a menu that isn't on screen yet is not
// visible, though it already has a place. The first rectangle replaces the null one, as uniting
// with a null rectangle gives the other.
QRect EditMenu::buttonsGeometry() const {
    QRect united;
    for (const Cell& cell : cells) {
        if (cell.button->isHidden()) continue;
        united |= cell.button->frameGeometry();
        united |= cell.caption.frameGeometry();
    }
    return united.translated(pos());
}

// The captions are six consecutive texts in button order, 91 for View to 96 for Extruder.
void EditMenu::retranslate() {
    for (int i = 0; i < ButtonCount; ++i) cells[i].caption.setText(UiTextTable::text(91 + i));
}

void EditMenu::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

// Matches either the button or the panel of a cell, so one lookup serves both toggled and
// accepted. ButtonCount means no match and is no valid index into cells.
EditMenu::Button EditMenu::buttonOf(const QObject* sender) const {
    for (int i = 0; i < ButtonCount; ++i)
        if (sender == cells[i].button || sender == cells[i].panel) return Button(i);
    return ButtonCount;
}

// Extruder is returned without being tested: the group is exclusive, so when none of the first
// five is checked it must be the last.
EditMenu::Button EditMenu::checkedButton() const {
    for (int i = View; i < Extruder; ++i)
        if (cells[i].button->isChecked()) return Button(i);
    return Extruder;
}

// toggled also fires for the button that loses the check. Only the one gaining it passes, so a
// switch sets the mode once.
void EditMenu::onChangeMode(bool checked) {
    const Button which = buttonOf(sender());
    if (checked && which != ButtonCount) UiStateMgr::instance().setModelEditMode(modeOf(which), this);
}

void EditMenu::clearPanelColumn() {
    while (QLayoutItem* item = panelColumn->takeAt(0)) delete item;  // the panels themselves stay
}

// Opening drops the stretches left by the panel before. Closing empties the column whatever it
// holds, so an old panel has to close before the next one opens.
void EditMenu::expand(Button which, bool expand) {
    Cell& cell = cells[which];
    if (expand) {
        clearPanelColumn();
        // Stretches on both sides put the panel level with its button.
        const int above = which;
        const int below = Extruder - which;
        // Rotate (2) gets stretch 2 above and 3 below. View gets none above and Extruder none
        // below, so their panels lie at the two ends.
        if (above) panelColumn->addStretch(above);
        panelColumn->addWidget(cell.panel);
        if (below) panelColumn->addStretch(below);
    } else {
        clearPanelColumn();
        cell.button->clearHover();
    }
    cell.panel->setVisible(expand);
}

void EditMenu::onExpandView(bool on) { expand(View, on); }
void EditMenu::onExpandMove(bool on) { expand(Move, on); }
void EditMenu::onExpandRotate(bool on) { expand(Rotate, on); }
void EditMenu::onExpandScale(bool on) { expand(Scale, on); }
void EditMenu::onExpandCut(bool on) { expand(Cut, on); }
void EditMenu::onExpandExtruder(bool on) { expand(Extruder, on); }

// A panel closed from its own side must also fold its button back, or the button would still show
// it open. Clearing a column that is already empty does nothing, so it doesn't matter whether
// setExpanded has led to expand() before.
void EditMenu::onDlgAccept() {
    const Button which = buttonOf(sender());
    if (which == ButtonCount) return;
    cells[which].button->setExpanded(false);
    clearPanelColumn();
}

// Mode 0 checks Move and 4 checks Extruder; values outside 0 to 5 are ignored. The check runs
// onChangeMode, which sends the mode back with this menu as source, and the source test here ends
// the circle.
void EditMenu::onModeBeChanged(int mode, QObject* source) {
    if (source == this || mode < 0 || mode > kViewMode) return;
    cells[mode == kViewMode ? View : mode + 1].button->setChecked(true);
}

// Outside mode 0 the edit mode becomes that of View, but the button keeps its check because
// onModeBeChanged ignores the menu's own changes. That check is what restores the former edit mode
// on return.
void EditMenu::onUiModeChanged(int mode, int) {
    if (mode != 0) {
        UiStateMgr::instance().setModelEditMode(kViewMode, this);
        return;
    }
    UiStateMgr::instance().setModelEditMode(modeOf(checkedButton()), this);
    // updateEditEnableState does nothing outside mode 0, so changes to the scene made meanwhile
    // are caught up here. Queued, it runs from the event loop, after the direct receivers of this
    // signal have finished.
    QMetaObject::invokeMethod(this, &EditMenu::updateEditEnableState, Qt::QueuedConnection);
}

void EditMenu::onMachineIdChanged(int id) { applyMachine(id); }

void EditMenu::applyMachine(int id) {
    bool twoExtruders = false;
    try {
        twoExtruders = MachineTable::machine(id).dualExtruder;
    } catch (const std::runtime_error&) {
        // A stored id the catalogue no longer holds: a machine with one extruder.
    }
    // The check has to leave Extruder before the button is hidden, or a mode without a visible
    // button would stay active.
    if (!twoExtruders && cells[Extruder].button->isChecked()) cells[View].button->setChecked(true);
    cells[Extruder].button->setVisible(twoExtruders);
    cells[Extruder].caption.setVisible(twoExtruders);
}

void EditMenu::onFontSizeChanged(int size) {
    const int unit = bySizeLevel(size, 4, 6, 8);  // spacing 8, 12, 16; buttons 56 x 48, 84 x 72, 112 x 96
    buttonsColumn->setSpacing(2 * unit);
    for (Cell& cell : cells) {
        cell.button->setFixedSize(14 * unit, 12 * unit);
        cell.button->setHitRectSize(12 * unit, 12 * unit);
        // The level's width, or the caption's own where a translation is longer ("Verschieben").
        cell.caption.setMinimumWidth(16 * unit);
        // Lifts any upper limit, so that only the minimum above follows the level.
        cell.caption.setMaximumWidth(QWIDGETSIZE_MAX);
        cell.indent->changeSize(2 * unit, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    }
    // Now, not when the posted request comes: the overlay lays itself out on this same signal and
    // must see the cells' new sizes, which a nested layout keeps cached until it is activated.
    layout()->activate();
}

// Works only in UI mode 0; onUiModeChanged calls it again on return. View is never disabled here,
// which makes it the fallback for the other buttons.
void EditMenu::updateEditEnableState() {
    if (UiStateMgr::instance().uiMode() != 0) return;
    const GraphMgr& graph = GraphMgr::instance();
    const bool models = graph.modelCount() != 0;
    const bool slcPicked = graph.pickedSlcModelCount() != 0;
    const bool supported = graph.pickedModelSupportCount() != 0;
    const auto checked = [this](Button which) { return cells[which].button->isChecked(); };
    // Runs before the buttons are disabled, so no disabled button keeps the check. With a
    // supported model picked, Rotate, Scale and Cut fall back to View, while Move and Extruder
    // stay as they are.
    if ((!models && !checked(View)) || (slcPicked && checked(Cut)) ||
        (supported && (checked(Rotate) || checked(Scale) || checked(Cut))))
        cells[View].button->setChecked(true);
    // The text explains only the case of a picked slc model. The empty string removes it again in
    // the other cases.
    cells[Cut].button->setToolTip(models && slcPicked ? UiTextTable::text(kUnsupportedText) : QString());
    cells[Move].button->setEnabled(models);
    cells[Rotate].button->setEnabled(models && !supported);
    cells[Scale].button->setEnabled(models && !supported);
    cells[Cut].button->setEnabled(models && !slcPicked && !supported);
    cells[Extruder].button->setEnabled(models);
}
