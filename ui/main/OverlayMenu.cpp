/*
 * Rearranges one set of long-lived member widgets whenever UiStateMgr reports a new UI mode: 0 is
 * model editing, 1 preview, 2 support editing and 3 layer heights. A mode change empties the main
 * layout, builds the new arrangement in it and then sets what is shown and enabled. Between mode
 * changes, the slots for project state, picked models, support edit mode and jobs adjust the
 * enabled states, mostly through shared rule methods. Clicks either ask UiStateMgr for another
 * mode or act on the scene, a dialog or the job queue.
 */
#include "OverlayMenu.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <typeinfo>
#include <utility>

#include "GraphMgr.h"
#include "LoadDlgMgr.h"
#include "app/ConfigMgr.h"
#include "app/MsgBox.h"
#include "app/SceneTasks.h"
#include "app/TaskMgr.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"

namespace {

// Sizes by font size level 0, 1 and 2.
constexpr int kButtonSide[3] = {48, 72, 96};
constexpr int kCaptionWidth[3] = {64, 96, 128};
// Left, top, right and bottom, the order setContentsMargins() takes.
constexpr int kMargins[3][4] = {{12, 16, 16, 8}, {15, 20, 20, 10}, {18, 24, 24, 12}};
constexpr int kLegendSize[3][2] = {{40, 200}, {60, 300}, {80, 400}};
constexpr int kBarWidth[3] = {40, 60, 120};

// A button's picture for one state: ":/menu-" + name + state ("", "Press", "Hover", "Disable").
QString pic(const char* name, const char* state = "") {
    // For example, pic("load", "Press") gives ":/menu-loadPress" and pic("load") gives
    // ":/menu-load".
    return QStringLiteral(":/menu-%1%2").arg(QLatin1String(name), QLatin1String(state));
}

// The support-editing arrangement keeps the top row centred over the space left of the height
// slider with a spacer as wide as the slider.
QSpacerItem* newSupportSpacer(int width) {
    return new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
}

// A row of button columns centred between two stretches, after the lead item when there is one.
QHBoxLayout* buttonRow(std::initializer_list<std::pair<ImgPushBtn*, QLabel*>> buttons, QSpacerItem* lead = nullptr) {
    // Created without a parent; the layout that the caller adds the row to takes ownership of it,
    // and of the lead item with it.
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addStretch();
    // The lead balances a widget standing to the right of the row. Leaving spacing aside, take a
    // layer 600 wide with a slider of 100: the row gets 500, the lead takes 100 and buttons of 200
    // leave two stretches of 100. The buttons then run from 200 to 400, around the middle of the
    // layer at 300.
    if (lead) row->addItem(lead);
    for (const auto& button : buttons) row->addLayout(newButtonColumn(button.first, button.second));
    row->addStretch();
    return row;
}

// The tools on the left side: a third of the free height above them, two thirds below.
QVBoxLayout* sideColumn(QWidget* tools) {
    auto* column = new QVBoxLayout;
    column->setSpacing(16);
    column->addStretch(1);
    column->addWidget(tools);
    column->addStretch(2);
    return column;
}

}  // namespace

// The order of the body matters. The main layout must be installed before buildEditLayout(), which
// casts layout() and fills it, and before onFontSizeChanged(), which sets its margins. Widgets of
// the other modes join a layout only when their mode is first entered. The last call sets the
// Supports and Print buttons for the models already in the scene.
OverlayMenu::OverlayMenu()
    : loadBtn(48, 48, pic("load"), pic("load", "Press"), pic("load", "Hover"), QString()),
      supportBtn(48, 48, pic("support"), pic("support", "Press"), pic("support", "Hover"), pic("support", "Disable")),
      printBtn(48, 48, pic("print"), pic("print", "Press"), pic("print", "Hover"), pic("print", "Disable")),
      supportOptBtn(48, 48, pic("supportOpt"), pic("supportOpt", "Press"), pic("supportOpt", "Hover"),
                    pic("supportOpt", "Disable")),
      autoSupportBtn(48, 48, pic("autoSupport"), pic("autoSupport", "Press"), pic("autoSupport", "Hover"),
                     pic("autoSupport", "Disable")),
      clearSupportBtn(48, 48, pic("clear"), pic("clear", "Press"), pic("clear", "Hover"), pic("clear", "Disable")),
      backBtn(48, 48, pic("back"), pic("back", "Press"), pic("back", "Hover"), pic("back", "Disable")),
      // The options dialog is a window of its own over the main window, never part of this layer.
      supportOptDlg(MsgBox::parent()),
      addDelBtn(48, 48, pic("addDel"), pic("addDel", "Press"), pic("addDel", "Hover"), pic("addDel", "Disable")),
      doneBtn(48, 48, pic("ok"), pic("ok", "Press"), pic("ok", "Hover"), pic("ok", "Disable")),
      lheightColorWgt(nullptr),
      lheightEditWgt(nullptr),
      statusBar(&mstatusDlg) {
    // Named, so that each can be found among the layer's children.
    for (const Button& entry : buttons()) entry.button->setObjectName(QLatin1String(entry.name));
    retranslate();
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(0.995);
    setLayout(new QVBoxLayout);
    buildEditLayout();
    connectSignals();
    UiStateMgr& state = UiStateMgr::instance();
    // The slot has the signal's signature with a plain int*, but it only reads pixels[0], so
    // casting the const away changes nothing.
    onFontSizeChanged(state.fontSize(), const_cast<int*>(state.pixels()));
    onProjStateUpdated();
}

void OverlayMenu::connectSignals() {
    connect(&loadBtn, &QAbstractButton::clicked, &LoadDlgMgr::instance(), [] { LoadDlgMgr::instance().loadFile(); });
    connect(&printBtn, &QAbstractButton::clicked, this, &OverlayMenu::printClicked);
    connect(&supportOptBtn, &QAbstractButton::clicked, &supportOptDlg, [this] { supportOptDlg.exec(); });
    connect(&autoSupportBtn, &QAbstractButton::clicked, this, &OverlayMenu::onAutoSupport);
    connect(&clearSupportBtn, &QAbstractButton::clicked, this, &OverlayMenu::onClearSupport);
    // editLayerHegiht is overloaded; qOverload<>() picks the version without arguments, and the
    // checked flag of clicked is dropped.
    connect(&addDelBtn, &QAbstractButton::clicked, &lheightEditWgt, qOverload<>(&LHeightEditWgt::editLayerHegiht));
    GraphMgr& graph = GraphMgr::instance();
    connect(&graph, &GraphMgr::pickedModelChanged, this, &OverlayMenu::onPickedModelChanged);
    connect(&graph, &GraphMgr::projStateUpdated, this, &OverlayMenu::onProjStateUpdated);
    TaskMgr& tasks = TaskMgr::instance();
    connect(&tasks, &TaskMgr::taskFinished, this, &OverlayMenu::onSupportFinished);
    connect(&tasks, &TaskMgr::taskStarted, this, &OverlayMenu::onTaskStarted);
    connect(&tasks, &TaskMgr::taskStoped, this, &OverlayMenu::onTaskStoped);
    UiStateMgr& state = UiStateMgr::instance();
    connect(&state, &UiStateMgr::fontSizeChanged, this, [this](int size, int* pixels) { onFontSizeChanged(size, pixels); });
    connect(&state, &UiStateMgr::supportEditModeChanged, this, [this](int mode) { onSupportEditModeChanged(mode); });
    connect(&state, &UiStateMgr::uiModeChanged, this, [this](int mode) { onUiModeChanged(mode); });
    // These three buttons only request a mode. The rearranging happens in onUiModeChanged(), so a
    // mode set from elsewhere takes the same path.
    connect(&supportBtn, &QAbstractButton::clicked, this, [this] { UiStateMgr::instance().setUiMode(2, this); });
    connect(&backBtn, &QAbstractButton::clicked, this, [this] { UiStateMgr::instance().setUiMode(0, this); });
    connect(&doneBtn, &QAbstractButton::clicked, this, [this] { UiStateMgr::instance().setUiMode(0, this); });
}

// The one table behind object names, captions and sizes: a button added here gets all three. It is
// built anew on each call and holds pointers to members, so the entries stay valid as long as this
// object does.
std::vector<OverlayMenu::Button> OverlayMenu::buttons() {
    return {{&loadBtn, &loadLabel, 90, "loadBtn"},
            {&supportBtn, &supportLabel, 63, "supportBtn"},
            {&printBtn, &printLabel, 66, "printBtn"},
            {&supportOptBtn, &supportOptLabel, 114, "supportOptBtn"},
            {&autoSupportBtn, &autoSupportLabel, 115, "autoSupportBtn"},
            {&clearSupportBtn, &clearSupportLabel, 116, "clearSupportBtn"},
            {&backBtn, &backLabel, 109, "backBtn"},
            {&addDelBtn, &addDelLabel, 117, "addDelBtn"},
            {&doneBtn, &doneLabel, 118, "doneBtn"}};
}

void OverlayMenu::retranslate() {
    for (const Button& entry : buttons()) entry.label->setText(UiTextTable::text(entry.textId));
}

void OverlayMenu::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

// buttonsGeometry() is shifted by this layer's own position to reach the parent's coordinates:
// with the layer at (0, 40), a left top corner of (12, 16) becomes (12, 56).
QRect OverlayMenu::editMenuRect() const { return editMenu.buttonsGeometry().translated(pos()); }

QRect OverlayMenu::mainButtonsRect() const {
    // Starts as a null rectangle, which |= ignores, so the union begins with the first widget
    // instead of being stretched to the origin.
    QRect united;
    for (const QWidget* widget : std::initializer_list<const QWidget*>{&loadBtn, &loadLabel, &supportBtn, &supportLabel,
                                                                       &printBtn, &printLabel})
        united |= widget->frameGeometry();
    return united.translated(pos());
}

// Empties the main layout but keeps the layout object itself, so the margins set by the last font
// size change stay in force for the next arrangement.
void OverlayMenu::clearLayout() {
    QLayout* main = layout();
    // Nested layouts go with their items; the widgets stay children of this layer.
    while (QLayoutItem* item = main->takeAt(0)) delete item;
    // The spacer was deleted together with its row. Without this reset, the next font size change
    // would resize a freed item.
    supportSpacer = nullptr;
}

// The cast holds because the constructor installs a QVBoxLayout and nothing here replaces it. Like
// the other build methods, this one expects an empty main layout, since panels such as statusBar
// are used in several arrangements.
void OverlayMenu::buildEditLayout() {
    auto* main = static_cast<QVBoxLayout*>(layout());
    main->addLayout(buttonRow({{&loadBtn, &loadLabel}, {&supportBtn, &supportLabel}, {&printBtn, &printLabel}}));
    auto* right = new QVBoxLayout;
    right->addStretch();
    right->addWidget(&mstatusDlg);
    auto* middle = new QHBoxLayout;
    middle->addLayout(sideColumn(&editMenu));
    middle->addStretch();
    middle->addLayout(right);
    main->addLayout(middle);
    main->addWidget(&statusBar);
}

void OverlayMenu::buildPreviewLayout() {
    auto* main = static_cast<QVBoxLayout*>(layout());
    // The stretch before the panel takes up the spare width of the right column, so the panel
    // stays at the right edge instead of being widened.
    auto* status = new QHBoxLayout;
    status->addStretch();
    status->addWidget(&mstatusDlg);
    auto* right = new QVBoxLayout;
    right->addWidget(&ginfoDlg);
    right->addStretch();
    right->addLayout(status);
    auto* row = new QHBoxLayout;
    row->addWidget(&glayerWgt);
    row->addStretch();
    row->addLayout(right);
    main->addLayout(row);
    main->addWidget(&statusBar);
}

void OverlayMenu::buildSupportLayout() {
    auto* main = static_cast<QVBoxLayout*>(layout());
    // Takes the slider's width as it is now; onFontSizeChanged() renews it while this arrangement
    // stands. Ownership passes to the button row, and the member is kept only for that resizing.
    supportSpacer = newSupportSpacer(hideHeightWgt.width());
    auto* below = new QHBoxLayout;
    below->addLayout(sideColumn(&supportMenu));
    below->addStretch();
    auto* column = new QVBoxLayout;
    column->addLayout(buttonRow({{&supportOptBtn, &supportOptLabel},
                                 {&autoSupportBtn, &autoSupportLabel},
                                 {&clearSupportBtn, &clearSupportLabel},
                                 {&backBtn, &backLabel}},
                                supportSpacer));
    column->addLayout(below);
    auto* row = new QHBoxLayout;
    row->addLayout(column);
    row->addWidget(&hideHeightWgt, 0, Qt::AlignRight);
    main->addLayout(row);
    main->addWidget(&statusBar);
}

void OverlayMenu::buildLayerHeightLayout() {
    auto* main = static_cast<QVBoxLayout*>(layout());
    auto* middle = new QVBoxLayout;
    middle->addLayout(buttonRow({{&addDelBtn, &addDelLabel}, {&doneBtn, &doneLabel}}));
    middle->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(&lheightColorWgt, 0, Qt::AlignTop);
    row->addStretch();
    row->addLayout(middle);
    // Stretches on both sides centre the two buttons between the legend on the left and the bar on
    // the right.
    row->addStretch();
    row->addWidget(&lheightEditWgt);
    main->addLayout(row);
    main->addWidget(&statusBar);
}

// Runs on mode changes and on project updates. Two models with no supports leave both buttons
// enabled whatever the support type; once there is a support and the type is 2, both go off until
// the supports are removed or the type changes.
void OverlayMenu::applySupportPrintRule() {
    const GraphMgr& graph = GraphMgr::instance();
    // Tree-node supports can't be edited further here nor sliced.
    const bool enabled = UiStateMgr::instance().uiMode() == 0 && graph.modelCount() != 0 &&
                         !(graph.totalSupportCount() > 0 && graph.supportType() == 2);
    supportBtn.setEnabled(enabled);
    printBtn.setEnabled(enabled);
}

bool OverlayMenu::autoSupportAllowed(int supportEditMode) {
    // In model-select mode the buttons act on the picked models, so they need one.
    return UiStateMgr::instance().uiMode() == 2 && (supportEditMode != 2 || GraphMgr::instance().pickedCount() != 0);
}

// The two buttons differ while a job runs: clearing is blocked, but automatic support stays
// clickable and onAutoSupport() answers with a message. The edit mode is a parameter so that the
// mode-change slot can pass on the value it was given.
void OverlayMenu::applyAutoClearRules(int supportEditMode) {
    const bool enabled = autoSupportAllowed(supportEditMode);
    autoSupportBtn.setEnabled(enabled);
    clearSupportBtn.setEnabled(enabled && !TaskMgr::instance().isBusy());
}

// Handles the four groups one after another, so a single call both hides the old mode's widgets
// and shows the new one's. Buttons whose state depends on more than the mode go through the shared
// rules instead of a plain setEnabled().
void OverlayMenu::applyVisibility(int mode) {
    const bool preview = mode == 1;
    for (QWidget* widget : std::initializer_list<QWidget*>{&ginfoDlg, &glayerWgt}) {
        widget->setVisible(preview);
        widget->setEnabled(preview);
    }

    const bool edit = mode == 0;
    for (QWidget* widget : std::initializer_list<QWidget*>{&loadLabel, &loadBtn, &supportLabel, &supportBtn, &printLabel,
                                                          &printBtn, &editMenu})
        widget->setVisible(edit);
    loadBtn.setEnabled(edit);
    editMenu.setEnabled(edit);
    // This rule, like the one for automatic support below, reads the mode from UiStateMgr and not
    // from the argument, so the state must already hold the new mode when this runs.
    applySupportPrintRule();

    const bool support = mode == 2;
    for (QWidget* widget : std::initializer_list<QWidget*>{&supportOptLabel, &supportOptBtn, &autoSupportLabel,
                                                          &autoSupportBtn, &clearSupportLabel, &clearSupportBtn,
                                                          &backLabel, &backBtn, &supportMenu, &hideHeightWgt})
        widget->setVisible(support);
    supportOptBtn.setEnabled(support);
    backBtn.setEnabled(support);
    supportMenu.setEnabled(support);
    hideHeightWgt.setEnabled(support);
    applyAutoClearRules(UiStateMgr::instance().supportEditMode());

    const bool layers = mode == 3;
    for (QWidget* widget : std::initializer_list<QWidget*>{&addDelLabel, &addDelBtn, &doneLabel, &doneBtn,
                                                          &lheightColorWgt, &lheightEditWgt})
        widget->setVisible(layers);
    addDelBtn.setEnabled(layers);
    doneBtn.setEnabled(layers);
    lheightEditWgt.setEnabled(layers);
    // Called for every mode, with true only in mode 3, so the bar is also told when its mode is
    // not the current one.
    lheightEditWgt.updateLayerHeights(layers);
}

// Clearing must come first, because the arrangements share widgets. Visibility must come last: a
// widget becomes a child of this layer when it is added to the layout, and showing one that has no
// parent yet would open it as a window of its own. Mode 3 is handled by the default branch.
void OverlayMenu::onUiModeChanged(int mode) {
    clearLayout();
    switch (mode) {
        case 0:
            buildEditLayout();
            break;
        case 1:
            buildPreviewLayout();
            break;
        case 2:
            buildSupportLayout();
            break;
        default:
            buildLayerHeightLayout();
            break;
    }
    applyVisibility(mode);
}

void OverlayMenu::onFontSizeChanged(int size, int* pixels) {
    setStyleSheet(QStringLiteral("QWidget{font-size:%1px;}").arg(pixels[0]));
    // Keeps the index inside the three-entry size tables: a size of 5 uses level 2, and -1 uses
    // level 0. Level 1 gives buttons of 72, captions 96 wide and a legend of 60 by 300.
    const int level = qBound(0, size, 2);
    const int* margins = kMargins[level];
    layout()->setContentsMargins(margins[0], margins[1], margins[2], margins[3]);
    for (const Button& entry : buttons()) {
        entry.button->setFixedSize(kButtonSide[level], kButtonSide[level]);
        entry.label->setFixedWidth(kCaptionWidth[level]);
    }
    lheightColorWgt.setFixedSize(kLegendSize[level][0], kLegendSize[level][1]);
    lheightEditWgt.setFixedWidth(kBarWidth[level]);
    // Set only while the support-editing arrangement stands; in other modes there is no spacer to
    // resize.
    if (supportSpacer) {
        supportSpacer->changeSize(hideHeightWgt.width(), 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
        // A changed spacer size takes effect only after the layout has been invalidated.
        layout()->invalidate();
    }
}

void OverlayMenu::onSupportEditModeChanged(int mode) { applyAutoClearRules(mode); }

void OverlayMenu::onPickedModelChanged() { applyAutoClearRules(UiStateMgr::instance().supportEditMode()); }

void OverlayMenu::onProjStateUpdated() { applySupportPrintRule(); }

// Replaces supports rather than adding to them: existing ones are cleared after a question, and
// any answer but Yes leaves everything as it was. In edit mode 2 both the count and the clearing
// cover the picked models alone, so with 3 supports on those and 10 in the scene, only the 3 go.
void OverlayMenu::onAutoSupport() {
    // The job is one shared object, so its parameters must not be replaced while a job is running.
    if (TaskMgr::instance().isBusy()) {
        MsgBox::show(QMessageBox::Information, UiTextTable::text(14), UiTextTable::text(534), QMessageBox::Ok);
        return;
    }
    GraphMgr& graph = GraphMgr::instance();
    const bool pickedOnly = UiStateMgr::instance().supportEditMode() == 2;
    const int existing = pickedOnly ? graph.pickedModelSupportCount() : graph.totalSupportCount();
    if (existing != 0) {
        const auto answer = MsgBox::show(QMessageBox::Question, UiTextTable::text(14), UiTextTable::text(477),
                                         QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes) return;
        if (pickedOnly)
            graph.clearPickedModelSupports(true);
        else
            graph.clearAllSupports(true);
    }
    TaskGenSupport& job = TaskGenSupport::instance();
    // The parameters have to be in place before the job is queued, as it may start at once.
    job.setParams(ConfigMgr::instance().support, pickedOnly);
    TaskMgr::instance().addTask(&job);
}

// Clears without asking, with the same choice between picked models and the whole scene as
// onAutoSupport().
void OverlayMenu::onClearSupport() {
    GraphMgr& graph = GraphMgr::instance();
    if (UiStateMgr::instance().supportEditMode() == 2)
        graph.clearPickedModelSupports(true);
    else
        graph.clearAllSupports(true);
}

void OverlayMenu::onSupportFinished(TaskBase* task) {
    // Every finished job arrives here, so others are filtered out. typeid compares the exact
    // dynamic type: a class derived from TaskGenSupport would not match, and task must not be
    // null.
    if (typeid(*task) != typeid(TaskGenSupport)) return;
    MsgBox::show(QMessageBox::Information, UiTextTable::text(14), UiTextTable::text(533), QMessageBox::Ok);
}

// Applies to every kind of job. With Back and Done disabled, neither button can change the mode
// while the job runs. The automatic support button is left alone because its slot checks for a
// running job itself.
void OverlayMenu::onTaskStarted(TaskBase*) {
    GraphMgr::instance().clearActiveSupport();
    for (ImgPushBtn* button : {&supportOptBtn, &clearSupportBtn, &backBtn, &addDelBtn, &doneBtn})
        button->setEnabled(false);
}

// Restores the buttons by the current mode rather than by their state before the job: in mode 0
// all five stay disabled, in mode 3 only Add/Delete and Done come back.
void OverlayMenu::onTaskStoped(TaskBase*) {
    const int mode = UiStateMgr::instance().uiMode();
    const bool support = mode == 2;
    supportOptBtn.setEnabled(support);
    backBtn.setEnabled(support);
    // Uses the bare rule instead of applyAutoClearRules(), so the result does not depend on
    // whether TaskMgr still reports itself busy at this moment.
    clearSupportBtn.setEnabled(autoSupportAllowed(UiStateMgr::instance().supportEditMode()));
    addDelBtn.setEnabled(mode == 3);
    doneBtn.setEnabled(mode == 3);
}
