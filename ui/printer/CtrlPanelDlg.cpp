/*
 * Drives a connected printer by hand: jogging, homing, centring, speeds, switches, light and
 * extruder, beside live position, sensor and temperature displays. User actions become commands
 * that queue hands to ComMgr; results come back through ComDatMgr's update signals, and the slots
 * copy its cached data into the widgets. Motion commands are followed by a position read so that
 * the fields catch up. jogging_ marks a continuous jog in progress, which release, hiding or loss
 * of focus must end. The constructor must create controls, then texts, layout and connections.
 * Size changes go through requestAdjust, which waits for the first show while the panel is hidden.
 */
#include "CtrlPanelDlg.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cfloat>

#include "ComCmd.h"
#include "ComDatMgr.h"
#include "ComMgr.h"
#include "ConnectMgr.h"
#include "CtrlExtruderWgt.h"
#include "CtrlJogImgWgt.h"
#include "CtrlTempPlot.h"
#include "CtrlTempWgt.h"
#include "Validators.h"
#include "app/LayoutUtil.h"
#include "app/MachineTable.h"
#include "app/MsgBox.h"
#include "app/ScreenFit.h"
#include "app/TaskMgr.h"
#include "app/TaskStartPrint.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"

namespace {
// Stored as the item data of the last step entry and compared with ==, which is exact here because
// the same float is written and read back. buildSize also returns it as a travel length when no
// size is known.
constexpr float kContinuous = 1000;  // the step list's mark of continuous jogging
const QColor kHeaterColours[3] = {Qt::red, QColor(0, 240, 0), Qt::blue};

// The returned layout has no parent yet. The caller must add it to another layout or set it on a
// widget, which then owns it and takes over the widgets in it.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets) {
    auto* layout = new QHBoxLayout;
    for (QWidget* w : widgets) layout->addWidget(w);
    return layout;
}

QString colouredText(bool good, TextId text) {
    return QStringLiteral("<font color='%1'>%2</font>")
        .arg(good ? QStringLiteral("#008000") : QStringLiteral("#800000"), UiTextTable::text(text));
}
}  // namespace

CtrlPanelDlg::CtrlPanelDlg()
    : QDialog(nullptr, Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    createControls();
    retranslate();
    createLayout();
    createConnections();
    setNoDefaultButton(this);
    const UiStateMgr& state = UiStateMgr::instance();
    // The signal comes only on later changes, so the slot is run once by hand. The panel is still
    // hidden, so this also leaves adjustPending_ set for the first showEvent.
    onFontSizeChanged(state.fontSize(), const_cast<int*>(state.pixels()));
}

CtrlPanelDlg::~CtrlPanelDlg() = default;

// Most widgets are made without a parent here and get one when createLayout puts them into a
// layout. Their texts stay empty until retranslate.
void CtrlPanelDlg::createControls() {
    createJogControls();
    p_.limitGroup = new QGroupBox;
    for (int i = 0; i < 3; ++i) {
        p_.switchCaption[i] = new QLabel;
        p_.switchValue[i] = new QLabel;
        p_.switchValue[i]->setTextFormat(Qt::RichText);
    }
    p_.filamentGroup = new QGroupBox;
    filamentCaption_ = new QLabel;
    p_.filamentValue = new QLabel;
    p_.filamentValue->setTextFormat(Qt::RichText);
    p_.fanGroup = new QGroupBox;
    p_.motorGroup = new QGroupBox;
    p_.servoGroup = new QGroupBox;
    for (int i = 0; i < 2; ++i) {
        p_.fan[i] = new QPushButton;
        p_.motor[i] = new QPushButton;
        p_.servo[i] = new QPushButton;
        p_.led[i] = new QPushButton;
    }
    p_.ledColor = new QPushButton;
    p_.extruderGroup = new QGroupBox;
    p_.extruder = new CtrlExtruderWgt;
    p_.extruderTabs = new QTabWidget;
    // Each tab has its own extruder panel with its own speed and duration. Neither names an
    // extruder in its commands: the tab change selects it on the printer beforehand.
    p_.extruderTabs->addTab(new CtrlExtruderWgt, QString());
    p_.extruderTabs->addTab(new CtrlExtruderWgt, QString());
    tempGroup_ = new QGroupBox;
    for (int i = 0; i < 3; ++i) p_.temp[i] = new CtrlTempWgt(i, kHeaterColours[i]);
    plotCaption_ = new QLabel;
    p_.plot = new CtrlTempPlot(kHeaterColours[0], kHeaterColours[1], kHeaterColours[2]);
    p_.note = new QLabel;
    p_.note->setWordWrap(true);
}

void CtrlPanelDlg::createJogControls() {
    menuBar_ = new QMenuBar(this);
    homingMenu_ = menuBar_->addMenu(QString());
    // The loop takes the array elements by reference, so the new actions are stored in p_.homing,
    // whose order (all, X, Y, Z) onHoming and retranslate rely on.
    for (QAction*& action : p_.homing) action = homingMenu_->addAction(QString());
    jogGroup_ = new QGroupBox(this);
    p_.jogImg = new CtrlJogImgWgt;
    p_.jogTabs = new QTabWidget;
    p_.jogTabs->setUsesScrollButtons(false);
    p_.jogTabs->addTab(new CtrlJogImgWgt, QString());
    p_.jogTabs->addTab(new CtrlJogImgWgt, QString());
    p_.stop = new QPushButton;
    jogModeLabel_ = new QLabel;
    p_.step = new QComboBox;
    const std::pair<const char*, float> steps[] = {{"0.1mm", 0.1f}, {"0.5mm", 0.5f}, {"1mm", 1}, {"5mm", 5},
                                                   {"10mm", 10},    {"20mm", 20},    {"50mm", 50}};
    for (const auto& [text, value] : steps) p_.step->addItem(QLatin1String(text), value);
    p_.step->addItem(QString(), kContinuous);
    // Entries 0 to 6 are the fixed steps, so 7 is the continuous one, chosen at the start.
    // retranslate names it by the same index; adding a step means changing both.
    p_.step->setCurrentIndex(7);
    for (int i = 0; i < 4; ++i) {
        coordCaption_[i] = new QLabel;
        p_.coord[i] = new QLineEdit;
        auto* validator = new DblValidator(p_.coord[i]);
        validator->setNotation(QDoubleValidator::StandardNotation);
        validator->setRange(-1000, 1000, 1);
        p_.coord[i]->setValidator(validator);
        // No action reads them: they only show where the printer is.
        p_.coord[i]->setReadOnly(true);
        p_.center[i] = new QPushButton;
    }
    p_.xCaption = coordCaption_[0];
    p_.xLeftRow = new QWidget;
    p_.zero = new QPushButton;
    const std::pair<int, int> speedRanges[2] = {{500, 9000}, {300, 1200}};
    const int speedDefaults[2] = {2000, 800};
    // Pointers to the member pointers let one loop create both sliders and both fields and store
    // them in p_.
    QSlider** sliders[2] = {&p_.xySpeed, &p_.zSpeed};
    QLineEdit** edits[2] = {&p_.xySpeedEdit, &p_.zSpeedEdit};
    for (int i = 0; i < 2; ++i) {
        speedCaption_[i] = new QLabel;
        *sliders[i] = new QSlider(Qt::Horizontal);
        *edits[i] = new QLineEdit;
        // The limits are written once, in the validator, and the slider takes its range from
        // there, so a value accepted in the field also fits the slider. No signals are connected
        // yet, so setting the start values triggers nothing.
        auto* validator = new IntValidator(speedRanges[i].first, speedRanges[i].second, *edits[i]);
        (*edits[i])->setValidator(validator);
        (*sliders[i])->setRange(validator->bottom(), validator->top());
        (*sliders[i])->setValue(speedDefaults[i]);
        (*edits[i])->setText(QString::number(speedDefaults[i]));
    }
}

void CtrlPanelDlg::layoutJogGroup() {
    jogTo_ = new QWidget;
    jogTo_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* jogToLayout = new QVBoxLayout(jogTo_);
    jogToLayout->addWidget(jogModeLabel_);
    jogToLayout->addWidget(p_.step);
    // Index 1 is the second X row, between X (0) and Y (2). It sits in a widget of its own so that
    // onComInfoUpdated can hide the whole row on a machine with one carriage.
    auto* xLeftLayout = row({coordCaption_[1], p_.coord[1], p_.center[1]});
    xLeftLayout->setContentsMargins(0, 0, 0, 0);
    p_.xLeftRow->setLayout(xLeftLayout);
    jogToLayout->addLayout(row({coordCaption_[0], p_.coord[0], p_.center[0]}));
    jogToLayout->addWidget(p_.xLeftRow);
    jogToLayout->addLayout(row({coordCaption_[2], p_.coord[2], p_.center[2]}));
    jogToLayout->addLayout(row({coordCaption_[3], p_.coord[3], p_.center[3]}));
    jogToLayout->addWidget(p_.zero);

    auto* jogLayout = new QVBoxLayout(jogGroup_);
    auto* pictures = new QHBoxLayout;
    // The single drawing and the tabbed pair stand side by side in the layout, but
    // onComInfoUpdated makes just one of them visible.
    for (QWidget* w : std::initializer_list<QWidget*>{p_.jogImg, p_.jogTabs, p_.stop, jogTo_})
        pictures->addWidget(w, 0, Qt::AlignCenter);
    jogLayout->addLayout(pictures);
    auto* xyUnit = new QLabel(QStringLiteral("mm/min"));
    auto* zUnit = new QLabel(QStringLiteral("mm/min"));
    jogLayout->addLayout(row({speedCaption_[0], p_.xySpeed, p_.xySpeedEdit, xyUnit}));
    jogLayout->addLayout(row({speedCaption_[1], p_.zSpeed, p_.zSpeedEdit, zUnit}));
}

void CtrlPanelDlg::createLayout() {
    layoutJogGroup();
    auto* limitLayout = new QVBoxLayout(p_.limitGroup);
    for (int i = 0; i < 3; ++i) limitLayout->addLayout(row({p_.switchCaption[i], p_.switchValue[i]}));
    auto* filamentLayout = new QVBoxLayout(p_.filamentGroup);
    filamentLayout->addLayout(row({filamentCaption_, p_.filamentValue}));
    // A layout constructed with a widget installs itself there, so no pointer is kept; the loop
    // below reaches it through layout().
    new QHBoxLayout(p_.fanGroup);
    new QHBoxLayout(p_.motorGroup);
    new QHBoxLayout(p_.servoGroup);
    for (int i = 0; i < 2; ++i) {
        p_.fanGroup->layout()->addWidget(p_.fan[i]);
        p_.motorGroup->layout()->addWidget(p_.motor[i]);
        p_.servoGroup->layout()->addWidget(p_.servo[i]);
    }
    auto* sensors = new QVBoxLayout;
    sensors->addWidget(p_.limitGroup);
    sensors->addWidget(p_.filamentGroup);
    auto* switches = new QVBoxLayout;
    switches->addWidget(p_.fanGroup);
    switches->addWidget(p_.motorGroup);
    switches->addWidget(p_.servoGroup);
    auto* middle = new QHBoxLayout;
    middle->addLayout(sensors);
    middle->addLayout(switches);

    auto* left = new QVBoxLayout;
    left->addWidget(jogGroup_);
    left->addLayout(middle);
    left->addWidget(p_.ledColor);
    left->addLayout(row({p_.led[0], p_.led[1]}));
    left->addStretch();

    auto* extruderLayout = new QVBoxLayout(p_.extruderGroup);
    extruderLayout->addWidget(p_.extruder);
    auto* tempLayout = new QVBoxLayout(tempGroup_);
    for (CtrlTempWgt* t : p_.temp) tempLayout->addWidget(t);
    tempLayout->addWidget(plotCaption_);
    tempLayout->addWidget(p_.plot);
    tempLayout->addWidget(p_.note);
    auto* right = new QVBoxLayout;
    right->addWidget(p_.extruderGroup);
    right->addWidget(p_.extruderTabs);
    right->addWidget(tempGroup_);
    right->addStretch();

    auto* panel = new QWidget;
    auto* columns = new QHBoxLayout(panel);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->addLayout(left);
    columns->addLayout(right);
    // At the larger font levels the panel is wider than many screens: it scrolls there.
    auto* scroll = new FitScrollArea;
    scroll->setWidget(panel);
    auto* layout = new QVBoxLayout(this);
    // The panel sizes itself, within the screen; the layout would hold it at the whole content's size.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setMenuBar(menuBar_);
    layout->addWidget(scroll);
}

void CtrlPanelDlg::createConnections() {
    for (QAction* action : p_.homing) connect(action, &QAction::triggered, this, &CtrlPanelDlg::onHoming);
    // The drawings inside the tabs are fetched back from the tab widget. The casts are unchecked
    // and rely on createJogControls adding nothing but CtrlJogImgWgt pages.
    const CtrlJogImgWgt* jogs[3] = {p_.jogImg, static_cast<CtrlJogImgWgt*>(p_.jogTabs->widget(0)),
                                    static_cast<CtrlJogImgWgt*>(p_.jogTabs->widget(1))};
    for (const CtrlJogImgWgt* jog : jogs) {
        connect(jog, &CtrlJogImgWgt::clickJog, this, &CtrlPanelDlg::onClickJog);
        connect(jog, &CtrlJogImgWgt::startPressJog, this, &CtrlPanelDlg::onPressJog);
        connect(jog, &CtrlJogImgWgt::stopPressJog, this, &CtrlPanelDlg::onStopJog);
    }
    // The tab pairs follow each other: this line carries a jog tab change over, and
    // onExtruderChanged carries it back. It ends there because setting the current index again
    // emits nothing, so choosing jog tab 1 queues one ComSetExtruder.
    connect(p_.jogTabs, &QTabWidget::currentChanged, p_.extruderTabs, &QTabWidget::setCurrentIndex);
    connect(p_.stop, &QPushButton::clicked, this, &CtrlPanelDlg::onStopJog);
    for (QPushButton* button : p_.center) connect(button, &QPushButton::clicked, this, &CtrlPanelDlg::onJogTo);
    connect(p_.zero, &QPushButton::clicked, this, &CtrlPanelDlg::onMakeZero);
    for (QSlider* slider : {p_.xySpeed, p_.zSpeed}) connect(slider, &QSlider::valueChanged, this, &CtrlPanelDlg::onSpeedChanged);
    // With a validator set, editingFinished comes only for acceptable text, so a half-typed or
    // out-of-range speed does not reach the slider.
    for (QLineEdit* edit : {p_.xySpeedEdit, p_.zSpeedEdit})
        connect(edit, &QLineEdit::editingFinished, this, &CtrlPanelDlg::onSpeedChanged);
    for (int i = 0; i < 2; ++i) {
        connect(p_.fan[i], &QPushButton::clicked, this, &CtrlPanelDlg::onTurnFan);
        connect(p_.motor[i], &QPushButton::clicked, this, &CtrlPanelDlg::onEnableMotor);
        connect(p_.servo[i], &QPushButton::clicked, this, &CtrlPanelDlg::onTurnServo);
    }
    connect(p_.ledColor, &QPushButton::clicked, this, &CtrlPanelDlg::onShowColorDlg);
    // The two buttons send white and black through the slot that also serves the colour dialog.
    connect(p_.led[0], &QPushButton::clicked, this, [this] { onSetLedColor(QColor(255, 255, 255)); });
    connect(p_.led[1], &QPushButton::clicked, this, [this] { onSetLedColor(QColor(0, 0, 0)); });
    connect(p_.extruderTabs, &QTabWidget::currentChanged, this, &CtrlPanelDlg::onExtruderChanged);
    ComDatMgr* data = ComDatMgr::instance();
    connect(data, &ComDatMgr::infoUpdated, this, &CtrlPanelDlg::onComInfoUpdated);
    connect(data, &ComDatMgr::posUpdated, this, &CtrlPanelDlg::onComPosUpdated);
    connect(data, &ComDatMgr::statusUpdated, this, &CtrlPanelDlg::onComStatusUpdated);
    connect(ComMgr::instance(), &ComMgr::connectChanged, this, &CtrlPanelDlg::onConnectChanged);
    connect(&TaskMgr::instance(), &TaskMgr::taskStarted, this, &CtrlPanelDlg::onTaskStarted);
    connect(&UiStateMgr::instance(), &UiStateMgr::fontSizeChanged, this, &CtrlPanelDlg::onFontSizeChanged);
}

void CtrlPanelDlg::retranslate() {
    setWindowTitle(UiTextTable::text(8));
    homingMenu_->setTitle(UiTextTable::text(85));
    // Texts 86 to 89 must stay in the order of the homing actions: all, X, Y, Z.
    for (int i = 0; i < 4; ++i) p_.homing[i]->setText(UiTextTable::text(86 + i));
    jogGroup_->setTitle(UiTextTable::text(351));
    for (QTabWidget* tabs : {p_.jogTabs, p_.extruderTabs}) {
        tabs->setTabText(0, UiTextTable::text(212));
        tabs->setTabText(1, UiTextTable::text(213));
    }
    p_.stop->setText(UiTextTable::text(119));
    jogModeLabel_->setText(UiTextTable::text(352));
    p_.step->setItemText(7, UiTextTable::text(353));
    // Null when the current id has no definition; the captions then fall back to a plain X and the
    // text for a machine without a Z minimum switch.
    const MachineDef* machine = UiStateMgr::instance().machine();
    coordCaption_[0]->setText(machine && machine->separatedExtruder ? UiTextTable::text(354) : QStringLiteral("X"));
    coordCaption_[1]->setText(UiTextTable::text(355));
    coordCaption_[2]->setText(QStringLiteral("Y"));
    coordCaption_[3]->setText(QStringLiteral("Z"));
    // Gives texts 120, 120, 121 and 122: the two X rows share one, then come Y and Z.
    for (int i = 0; i < 4; ++i) p_.center[i]->setText(UiTextTable::text(i < 2 ? 120 : 119 + i));
    p_.zero->setText(UiTextTable::text(123));
    speedCaption_[0]->setText(UiTextTable::text(356));
    speedCaption_[1]->setText(UiTextTable::text(357));
    p_.limitGroup->setTitle(UiTextTable::text(358));
    p_.switchCaption[0]->setText(UiTextTable::textWithColon(359));
    p_.switchCaption[1]->setText(UiTextTable::textWithColon(360));
    p_.switchCaption[2]->setText(UiTextTable::textWithColon(machine && machine->zMinSwitch ? 362 : 361));
    p_.filamentGroup->setTitle(UiTextTable::text(363));
    filamentCaption_->setText(UiTextTable::textWithColon(364));
    p_.fanGroup->setTitle(UiTextTable::text(246));
    p_.motorGroup->setTitle(UiTextTable::text(369));
    p_.servoGroup->setTitle(UiTextTable::text(370));
    for (QPushButton* const* pair : {p_.fan, p_.servo}) {
        pair[0]->setText(UiTextTable::text(125));
        pair[1]->setText(UiTextTable::text(126));
    }
    p_.motor[0]->setText(UiTextTable::text(129));
    p_.motor[1]->setText(UiTextTable::text(130));
    p_.ledColor->setText(UiTextTable::text(124));
    p_.led[0]->setText(UiTextTable::text(127));
    p_.led[1]->setText(UiTextTable::text(128));
    p_.extruderGroup->setTitle(UiTextTable::text(371));
    tempGroup_->setTitle(UiTextTable::text(375));
    plotCaption_->setText(UiTextTable::text(384));
    p_.note->setText(UiTextTable::text(385));
    // The sensor values are translated words too, so they are rebuilt from the cached status.
    updateSwitchLabels();
}

// Opens the panel only with a connection and a printer in state 0. doConnect may run the connect
// dialog first and returns when that has closed.
void CtrlPanelDlg::show() {
    if (!ConnectMgr::instance()->doConnect()) return;
    if (ComDatMgr::instance()->status.state != 0) {
        MsgBox::show(QMessageBox::Information, UiTextTable::text(14), UiTextTable::text(494), QMessageBox::Ok);
        return;
    }
    queue(new ComSetCoordMode(false));
    // The printer may have another extruder selected than the tab shows, so the shown one is sent
    // before the first jog or feed.
    if (ComDatMgr::instance()->info.toolCount == 2) onExtruderChanged(p_.extruderTabs->currentIndex());
    QDialog::show();
}

// The single way from this panel to the printer: commands are queued and run later, so a slot must
// not expect the cached data to have changed when this returns.
void CtrlPanelDlg::queue(ComCmd* command) { ComMgr::instance()->addCmd(command, 3, false); }

void CtrlPanelDlg::requestAdjust() {
    // Queued, so the adjustment runs after the calling slot has made its other changes. The method
    // is found by name at run time: renaming adjustSize without this string still compiles but
    // stops the resizing.
    if (isVisible()) QMetaObject::invokeMethod(this, "adjustSize", Qt::QueuedConnection);
    else adjustPending_ = true;
}

void CtrlPanelDlg::adjustSize() {
    // The note wraps its text, so its height depends on the width that onFontSizeChanged has
    // fixed. It is settled first because the size hint below includes it.
    p_.note->setFixedHeight(p_.note->sizeHint().height());
    // The scrolled contents tell the panel's layout their new size only later, by an event.
    refreshLayouts(this);
    // As QWidget::adjustSize sizes a window (its size hint, at most two thirds of the screen unless
    // its layout needs more), then held to the screen.
    const QSize hint = sizeHint().boundedTo(availableArea(this).size() * 2 / 3).expandedTo(layout()->minimumSize());
    // With 1920 x 1080 available, a hint of 1500 x 600 is first cut to 1280 x 600, and a larger
    // layout minimum would then raise it again.
    resizeWithinScreen(this, hint);
}

// Sizing comes before placing, since the position over the parent depends on the final size.
void CtrlPanelDlg::showEvent(QShowEvent* event) {
    if (adjustPending_) {
        adjustSize();
        adjustPending_ = false;
    }
    placeOverParent(this);
    QDialog::showEvent(event);
}

bool CtrlPanelDlg::event(QEvent* event) {
    // The base class handles the event first, so the layout's minimum size is current when it is
    // read below. The panel only grows here; shrinking is left to adjustSize.
    const bool handled = QDialog::event(event);
    // Contents that grew while shown (a longer text, a scroll bar that came) grow the panel as far
    // as the screen lets it.
    if (event->type() == QEvent::LayoutRequest && isVisible())
        resizeWithinScreen(this, size().expandedTo(layout()->minimumSize()));
    return handled;
}

void CtrlPanelDlg::hideEvent(QHideEvent* event) {
    // A continuous jog whose release can no longer come is stopped here.
    if (jogging_) onStopJog();
    QDialog::hideEvent(event);
}

void CtrlPanelDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        requestAdjust();
    } else if (event->type() == QEvent::ActivationChange && !isActiveWindow() && jogging_) {
        // When the window loses activation during a press, the release may not reach the button,
        // so the move is stopped now.
        onStopJog();
    }
    QDialog::changeEvent(event);
}

float CtrlPanelDlg::stepValue() const { return p_.step->currentData().toFloat(); }

float CtrlPanelDlg::axisSpeed(int jogType) const {
    // Types 0 to 3 are X and Y and use the first slider; 4 and 5 are Z. The values are in mm/min.
    return static_cast<float>(jogType < 4 ? p_.xySpeed->value() : p_.zSpeed->value());
}

// Finds the travel of an axis (0 X, 1 Y, 2 Z) from the first source with a positive value: the
// size the printer reported, then the definition of the connected machine or, without one, of the
// machine selected in the program, and finally 1000. A printer that reports 0 and whose definition
// says 300 gives 300.
float CtrlPanelDlg::buildSize(int axis) const {
    const ComInfo& info = ComDatMgr::instance()->info;
    const float reported[3] = {info.sizeX, info.sizeY, info.sizeZ};
    if (reported[axis] > 0) return reported[axis];
    const MachineDef* machine = ComDatMgr::instance()->machine();
    if (!machine) machine = UiStateMgr::instance().machine();
    const float defined[3] = {machine ? machine->sizeX : 0, machine ? machine->sizeY : 0, machine ? machine->sizeZ : 0};
    return defined[axis] > 0 ? defined[axis] : kContinuous;
}

void CtrlPanelDlg::onClickJog(int jogType) {
    const float step = stepValue();
    // In continuous mode the press has already started the move and the release has ended it, so
    // the click that follows has nothing to do.
    if (step == kContinuous) return;
    if (jogType >= 0 && jogType <= 5) {
        // Even types go forward and odd ones back, and half the type is the axis. Type 3 with a 5
        // mm step puts -5 on axis 1, Y; the axes left at FLT_MAX do not move.
        const float distance = jogType % 2 == 0 ? step : -step;
        float axes[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
        axes[jogType / 2] = distance;
        queue(new ComJog(axes[0], axes[1], axes[2], FLT_MAX, axisSpeed(jogType)));
        // A status read after the move tells the cache whether it still runs; when it does, the
        // cache reads the position again once the printer reports it at rest, where the step ended.
        queue(new ComGetStatus);
    }
    queue(new ComGetPos);
}

// Starts a continuous jog as one long move over the whole build size, which onStopJog cuts short.
// Type 5 on a machine 200 mm high asks for -200 on Z. In step mode it does nothing, and onClickJog
// sends the move instead.
void CtrlPanelDlg::onPressJog(int jogType) {
    if (stepValue() != kContinuous || jogType < 0 || jogType > 5) return;
    const float size = buildSize(jogType / 2);
    float axes[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    axes[jogType / 2] = jogType % 2 == 0 ? size : -size;
    queue(new ComJog(axes[0], axes[1], axes[2], FLT_MAX, axisSpeed(jogType)));
    // Lets the release, a hidden panel or a lost activation send the stop; without it a release is
    // ignored by onStopJog.
    jogging_ = true;
}

void CtrlPanelDlg::onStopJog() {
    // A button reports its release before its click: in step mode a stop for the release would
    // reach the printer before the step's own move and cut short a step still running. A release
    // ends only the continuous jog that its press began.
    if (!jogging_ && qobject_cast<CtrlJogImgWgt*>(sender())) return;
    jogging_ = false;
    queue(new ComStopJog);
    // Queued after the stop, as a position read before it would still belong to the moving axis.
    queue(new ComGetPos);
}

// Serves the four menu actions. The first homes the three axes together, the second X, the third
// Y, and whatever else is the sender homes Z, so the last action gives (false, false, true).
void CtrlPanelDlg::onHoming() {
    QObject* action = sender();
    const bool all = action == p_.homing[0];
    queue(new ComHoming(all || action == p_.homing[1], all || action == p_.homing[2],
                        all || (action != p_.homing[1] && action != p_.homing[2])));
    queue(new ComGetStatus);
    queue(new ComGetPos);
    // isVisibleTo asks whether the tabs are shown within the panel, that is, whether the machine
    // has two carriages. In that case the extruder of the current tab is selected again after
    // homing.
    if (p_.jogTabs->isVisibleTo(this)) queue(new ComSetExtruder(p_.jogTabs->currentIndex() == 0 ? 0 : 1));
}

// Sends one axis to coordinate 0 and leaves the others at FLT_MAX. Both X buttons queue the same
// command: which carriage it moves follows from the extruder selected before, and enableCenterX
// enables only the matching button.
void CtrlPanelDlg::onJogTo() {
    QObject* button = sender();
    const float xy = static_cast<float>(p_.xySpeed->value());
    if (button == p_.center[0] || button == p_.center[1]) queue(new ComJogTo(0, FLT_MAX, FLT_MAX, FLT_MAX, xy));
    else if (button == p_.center[2]) queue(new ComJogTo(FLT_MAX, 0, FLT_MAX, FLT_MAX, xy));
    else queue(new ComJogTo(FLT_MAX, FLT_MAX, 0, FLT_MAX, static_cast<float>(p_.zSpeed->value())));
    queue(new ComGetPos);
}

void CtrlPanelDlg::onMakeZero() {
    queue(new ComSetCoord(0, 0, 0, FLT_MAX));
    // The stored coordinates predate the new zero, so the position is read again to refresh the
    // fields.
    queue(new ComGetPos);
}

// Keeps a slider and its field equal, whichever the user changed. Writing the field raises no
// editingFinished, so that direction cannot loop.
void CtrlPanelDlg::onSpeedChanged() {
    QObject* source = sender();
    const std::pair<QSlider*, QLineEdit*> pairs[2] = {{p_.xySpeed, p_.xySpeedEdit}, {p_.zSpeed, p_.zSpeedEdit}};
    for (const auto& [slider, edit] : pairs) {
        if (source == slider) {
            edit->setText(QString::number(slider->value()));
        } else if (source == edit) {
            // Without the block, the slider's valueChanged would enter this slot again and rewrite
            // the field the user has just finished.
            const QSignalBlocker block(slider);
            slider->setValue(edit->text().toInt());
        }
    }
}

// Runs on a tab change, including one passed on from the jog tabs, and is also called by show. It
// brings the jog tabs, the centre buttons and the printer's selected extruder in line with the
// index.
void CtrlPanelDlg::onExtruderChanged(int index) {
    p_.jogTabs->setCurrentIndex(index);
    enableCenterX();
    queue(new ComSetExtruder(index == 0 ? 0 : 1));
}

void CtrlPanelDlg::enableCenterX() {
    // With two carriages each X row centres only the carriage of the chosen tab; with one, the X row
    // always centres it, whatever tab a machine with two left chosen.
    const MachineDef* machine = UiStateMgr::instance().machine();
    const bool twoCarriages = machine && machine->separatedExtruder;
    const int tab = p_.extruderTabs->currentIndex();
    // With two carriages, tab 1 disables the first button and enables the second; with one
    // carriage the first is enabled and the second disabled, whatever the tab.
    p_.center[0]->setEnabled(!twoCarriages || tab == 0);
    p_.center[1]->setEnabled(twoCarriages && tab == 1);
}

// The first button of the pair sends true and the other false; the motor and servo slots work the
// same way, so the order within each pair matters.
void CtrlPanelDlg::onTurnFan() { queue(new ComTurnFan(sender() == p_.fan[0])); }

void CtrlPanelDlg::onEnableMotor() { queue(new ComEnableMotor(sender() == p_.motor[0])); }

void CtrlPanelDlg::onTurnServo() { queue(new ComTurnServo(sender() == p_.servo[0])); }

void CtrlPanelDlg::onShowColorDlg() {
    // Made on first use and kept, so the signal is connected once. colorSelected comes only when
    // the dialog is accepted, so cancelling sends nothing.
    if (!colorDlg_) {
        colorDlg_ = new _ColorDlg(this);
        connect(colorDlg_, &QColorDialog::colorSelected, this, &CtrlPanelDlg::onSetLedColor);
    }
    colorDlg_->exec();
}

void CtrlPanelDlg::onSetLedColor(QColor color) { queue(new ComSetLedColor(color)); }

// Fits the panel to the connected machine. Optional groups are shown or hidden by the flags of its
// definition, and the size is adjusted afterwards because the contents have changed.
void CtrlPanelDlg::onComInfoUpdated() {
    const ComInfo& info = ComDatMgr::instance()->info;
    const MachineDef* machine = ComDatMgr::instance()->machine();
    // An id outside the catalogue (none connected yet) shows none of the optional controls.
    const MachineDef none;
    const MachineDef& m = machine ? *machine : none;
    coordCaption_[0]->setText(m.separatedExtruder ? UiTextTable::text(354) : QStringLiteral("X"));
    p_.jogImg->setVisible(!m.separatedExtruder);
    p_.jogTabs->setVisible(m.separatedExtruder);
    p_.xLeftRow->setVisible(m.separatedExtruder);
    // The extruder panels go by dualExtruder, the drawings by separatedExtruder. A machine with
    // two extruders on one carriage therefore gets extruder tabs but a single drawing.
    p_.extruderGroup->setVisible(!m.dualExtruder);
    p_.extruderTabs->setVisible(m.dualExtruder);
    p_.limitGroup->setVisible(m.limitSwitch);
    p_.filamentGroup->setVisible(m.filamentDetect);
    // Machine 9 has no fan buttons here, even if its definition has a cooling fan.
    p_.fanGroup->setVisible(m.coolingFan && info.machineId != 9);
    p_.servoGroup->setVisible(m.servo);
    p_.ledColor->setVisible(m.ledColor);
    p_.led[0]->setVisible(!m.ledColor);
    p_.led[1]->setVisible(!m.ledColor);
    p_.switchCaption[2]->setText(UiTextTable::textWithColon(m.zMinSwitch ? 362 : 361));
    enableCenterX();
    requestAdjust();
}

void CtrlPanelDlg::onComPosUpdated() {
    const ComPos& pos = ComDatMgr::instance()->pos;
    // The order is that of the rows, with the second X before Y, not that of the axes.
    const float values[4] = {pos.x, pos.x2, pos.y, pos.z};
    for (int i = 0; i < 4; ++i) {
        const QString text = QString::number(static_cast<double>(values[i]), 'f', 1);
        // The comparison is on the rounded text, so a move from 12.31 to 12.34, both "12.3",
        // leaves the field untouched.
        if (p_.coord[i]->text() != text) p_.coord[i]->setText(text);
    }
}

void CtrlPanelDlg::onComStatusUpdated() {
    const int state = ComDatMgr::instance()->status.state;
    // States 4, 5 and 6 close an open panel; other states leave it open, even though show requires
    // state 0 to open it.
    if (isVisible() && (state == 4 || state == 5 || state == 6)) close();
    updateSwitchLabels();
}

void CtrlPanelDlg::updateSwitchLabels() {
    const ComStatus& status = ComDatMgr::instance()->status;
    const bool triggered[3] = {status.endstopX, status.endstopY, status.endstopZ};
    for (int i = 0; i < 3; ++i) {
        // A triggered switch is the bad case, in red with text 367. The filament line below works
        // the other way round: there a set flag is the good case, in green.
        const QString text = colouredText(!triggered[i], triggered[i] ? 367 : 368);
        // A poll that changes nothing must not lay the panel out again.
        if (p_.switchValue[i]->text() != text) p_.switchValue[i]->setText(text);
    }
    const QString filament = colouredText(status.flagS, status.flagS ? 365 : 366);
    if (p_.filamentValue->text() != filament) p_.filamentValue->setText(filament);
}

void CtrlPanelDlg::onConnectChanged(bool connect) {
    p_.plot->setConnected(connect);
    // The panel works only over a link, so it closes with it; show then asks for a connection
    // again.
    if (!connect) close();
}

void CtrlPanelDlg::onTaskStarted(TaskBase* task) {
    // Other kinds of task fail the cast, give null and leave the panel open.
    if (dynamic_cast<TaskStartPrint*>(task)) close();
}

void CtrlPanelDlg::onFontSizeChanged(int size, int* pixels) {
    setStyleSheet(QStringLiteral("QWidget{font-size:%1px;}").arg(pixels[0]));
    p_.plot->setFontSize(size, pixels);
    // Any size but 0 or 1 counts as level 2, which keeps the index into the stop button sizes
    // valid. At level 2 the coordinate fields are at least 144 pixels wide and the speed fields
    // 96.
    const int level = size == 0 || size == 1 ? size : 2;
    const int stop[3] = {45, 67, 90};
    p_.stop->setFixedSize(stop[level], stop[level]);
    for (QLineEdit* edit : p_.coord) edit->setMinimumWidth(72 + 36 * level);
    for (QLineEdit* edit : {p_.xySpeedEdit, p_.zSpeedEdit}) edit->setFixedWidth(48 + 24 * level);
    // Must follow the plot's setFontSize, so that the note takes the width the plot has by then.
    // adjustSize later derives the note's height from it.
    p_.note->setFixedWidth(p_.plot->width());
    requestAdjust();
}
