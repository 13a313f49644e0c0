/*
 * One row of temperature controls for a single heater: a target to type and apply, and the current
 * reading beside it. The heater number (0 right, 1 left, 2 platform) selects values, captions,
 * limit and visibility. The printer data cache drives the row through signals: new info sets range
 * and visibility, new temperatures refresh the reading, and a connection loads the target. In the
 * other direction onSetTemp() clamps the typed target and queues a command with the link manager.
 */
#include "CtrlTempWgt.h"

#include <QEvent>
#include <QHBoxLayout>

#include "ComCmd.h"
#include "ComDatMgr.h"
#include "ComMgr.h"
#include "Validators.h"
#include "app/MachineTable.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"

namespace {
int heaterValue(int heater, int right, int left, int platform) { return heater == 0 ? right : heater == 1 ? left : platform; }
}  // namespace

CtrlTempWgt::CtrlTempWgt(int heater, const QColor& colour)
    : heater_(heater), validator_(new IntValidator(0, 300, this)) {
    const QString rgb = QStringLiteral("%1,%2,%3").arg(colour.red()).arg(colour.green()).arg(colour.blue());
    targetSwatch_.setStyleSheet(QStringLiteral("border-style:solid;border-width:1px;border-color:rgb(%1)").arg(rgb));
    currentSwatch_.setStyleSheet(QStringLiteral("background-color:rgba(%1,50%)").arg(rgb));
    targetSwatch_.setAttribute(Qt::WA_StyledBackground);
    currentSwatch_.setAttribute(Qt::WA_StyledBackground);
    validator_->setRange(0, limit());
    targetEdit_.setValidator(validator_);
    currentEdit_.setEnabled(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // These widgets are members that the layout makes children of this one. They are destroyed
    // before the QWidget base deletes its children and leave the child list as they go, so none is
    // deleted twice.
    for (QWidget* w : std::initializer_list<QWidget*>{&targetSwatch_, &targetCaption_, &targetEdit_, &applyBtn_,
                                                      &currentSwatch_, &currentCaption_, &currentEdit_})
        layout->addWidget(w);
    retranslate();
    connect(&applyBtn_, &QPushButton::clicked, this, &CtrlTempWgt::onSetTemp);
    // Enter in the target applies it, as the button beside it does.
    connect(&targetEdit_, &QLineEdit::returnPressed, this, &CtrlTempWgt::onSetTemp);
    connect(ComMgr::instance(), &ComMgr::connectChanged, this, &CtrlTempWgt::onConnectChanged);
    connect(ComDatMgr::instance(), &ComDatMgr::infoUpdated, this, &CtrlTempWgt::onComInfoUpdated);
    connect(ComDatMgr::instance(), &ComDatMgr::tempUpdated, this, &CtrlTempWgt::onComTempUpdated);
    connect(&UiStateMgr::instance(), &UiStateMgr::fontSizeChanged, this, &CtrlTempWgt::onFontSizeChanged);
    // The signal reports only later changes, so the present size is applied by hand.
    onFontSizeChanged(UiStateMgr::instance().fontSize());
}

// The connected machine's limit, so that a target the printer cannot reach is neither typed nor
// sent; the highest the catalogue allows while none is known.
int CtrlTempWgt::limit() const {
    const MachineDef* machine = ComDatMgr::instance()->machine();
    if (!machine) machine = UiStateMgr::instance().machine();
    if (!machine) return heater_ == 2 ? 150 : 300;
    return static_cast<int>(heater_ == 2 ? machine->maxPlatTemp : machine->maxExtruderTemp);
}

void CtrlTempWgt::retranslate() {
    applyBtn_.setText(UiTextTable::text(133));
    TextId target = 379, current = 378;
    // Heater 0 has separate captions only while a printer without two tools is connected: one tool
    // gives 377 and 376. Disconnected or with two tools it keeps the defaults, 379 and 378.
    if (heater_ == 0 && ComMgr::instance()->isConnected() && ComDatMgr::instance()->info.toolCount != 2) {
        target = 377;
        current = 376;
    } else if (heater_ == 1) {
        target = 381;
        current = 380;
    } else if (heater_ == 2) {
        target = 383;
        current = 382;
    }
    targetCaption_.setText(UiTextTable::text(target));
    currentCaption_.setText(UiTextTable::text(current));
}

void CtrlTempWgt::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void CtrlTempWgt::onComInfoUpdated() {
    const ComInfo& info = ComDatMgr::instance()->info;
    validator_->setRange(0, limit());
    // Only heater 0's captions depend on the tool count.
    if (heater_ == 0) retranslate();
    if (heater_ == 1) setVisible(info.toolCount == 2);
    if (heater_ == 2) {
        const MachineDef* machine = ComDatMgr::instance()->machine();
        // An unknown machine hides the platform row as well.
        setVisible(machine && machine->heatedPlatform);
    }
}

void CtrlTempWgt::onComTempUpdated() {
    const ComTemp& t = ComDatMgr::instance()->temp;
    const QString text = QString::number(heaterValue(heater_, t.rightCurrent, t.leftCurrent, t.platformCurrent));
    // A poll that changes nothing must not lay the row out again.
    if (currentEdit_.text() != text) currentEdit_.setText(text);
}

void CtrlTempWgt::onConnectChanged(bool connect) {
    if (!connect) return;
    const ComTemp& t = ComDatMgr::instance()->temp;
    // The target is loaded only on connecting; temperature updates leave it alone, so they do not
    // overwrite what the user is typing.
    targetEdit_.setText(QString::number(heaterValue(heater_, t.rightTarget, t.leftTarget, t.platformTarget)));
    validator_->setRange(0, limit());
}

void CtrlTempWgt::onFontSizeChanged(int size) {
    // Sizes outside 0 to 2 are clamped. Each level adds half the base size: captions are 110, 165
    // or 220 wide.
    const int level = qBound(0, size, 2);
    targetCaption_.setFixedWidth(110 + 55 * level);
    currentCaption_.setFixedWidth(110 + 55 * level);
    targetSwatch_.setFixedSize(10 + 5 * level, 10 + 5 * level);
    currentSwatch_.setFixedSize(10 + 5 * level, 10 + 5 * level);
    targetEdit_.setFixedWidth(40 + 20 * level);
    currentEdit_.setFixedWidth(40 + 20 * level);
    applyBtn_.setFixedWidth(64 + 32 * level);
}

// Enter is reported only for text the validator accepts, but the button has no such check, so the
// value is clamped to the limit as it is now: 280 with a limit of 260 sends 260. Empty text
// converts to 0 and sends 0.
void CtrlTempWgt::onSetTemp() {
    // Checked again here: a text typed before the machine was known may exceed its limit.
    const int temperature = qBound(0, targetEdit_.text().toInt(), limit());
    ComMgr::instance()->addCmd(new ComSetTemp(heater_, temperature), 3, false);
}
