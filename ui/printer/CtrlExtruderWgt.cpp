/*
 * Turns a motor speed and a duration into one extruder move and queues it on the printer link.
 * onRoll serves the three buttons and tells them apart by sender; feedRate and feedLength do the
 * conversion, in that order, since the length needs the feed. Captions follow the language and
 * their widths the font size level.
 */
#include "CtrlExtruderWgt.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cfloat>

#include "ComCmd.h"
#include "ComMgr.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"

namespace {
// Millimetres of filament per motor revolution.
constexpr double kMmPerRevolution = 34.55749;
}  // namespace

CtrlExtruderWgt::CtrlExtruderWgt() {
    speed_.setRange(2, 10);
    speed_.setDecimals(2);
    speed_.setSingleStep(1);
    speed_.setValue(5);
    // The item data is in minutes because the feed is in mm/min. Index 2, the start value, is 5 s,
    // stored as about 0.083.
    for (int seconds : {1, 2, 5, 10, 30, 60, 300}) duration_.addItem(QStringLiteral("%1s").arg(seconds), seconds / 60.0);
    duration_.setCurrentIndex(2);
    retranslate();
    auto* layout = new QVBoxLayout(this);
    auto* speedRow = new QHBoxLayout;
    speedRow->addWidget(&speedCaption_);
    speedRow->addWidget(&speed_);
    auto* durationRow = new QHBoxLayout;
    durationRow->addWidget(&durationCaption_);
    durationRow->addWidget(&duration_);
    auto* controlRow = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{&controlsCaption_, &forwardBtn_, &reverseBtn_, &stopBtn_})
        controlRow->addWidget(w);
    layout->addLayout(speedRow);
    layout->addLayout(durationRow);
    layout->addLayout(controlRow);
    for (QPushButton* b : {&forwardBtn_, &reverseBtn_, &stopBtn_}) connect(b, &QPushButton::clicked, this, &CtrlExtruderWgt::onRoll);
    connect(&UiStateMgr::instance(), &UiStateMgr::fontSizeChanged, this, &CtrlExtruderWgt::onFontSizeChanged);
    onFontSizeChanged(UiStateMgr::instance().fontSize());
}

// The default 5 revolutions per minute give 5 * 34.55749, about 172.8 mm/min.
float CtrlExtruderWgt::feedRate(double rpm) { return static_cast<float>(rpm * kMmPerRevolution); }

// 5 s at 172.8 mm/min give about 14.4 mm. The unit of time must match that of the feed.
float CtrlExtruderWgt::feedLength(double minutes, float feed) { return static_cast<float>(minutes) * feed; }

void CtrlExtruderWgt::retranslate() {
    speedCaption_.setText(UiTextTable::text(372));
    durationCaption_.setText(UiTextTable::text(373));
    controlsCaption_.setText(UiTextTable::text(374));
    forwardBtn_.setText(UiTextTable::text(131));
    reverseBtn_.setText(UiTextTable::text(132));
    stopBtn_.setText(UiTextTable::text(119));
}

void CtrlExtruderWgt::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void CtrlExtruderWgt::onFontSizeChanged(int size) {
    // Levels 0, 1 and 2 give 160, 240 and 320 pixels; other levels are clamped. One width for the
    // three captions keeps the rows aligned.
    const int width = 160 + 80 * qBound(0, size, 2);
    for (QLabel* l : {&speedCaption_, &durationCaption_, &controlsCaption_}) l->setFixedWidth(width);
}

void CtrlExtruderWgt::onRoll() {
    QObject* button = sender();
    ComCmd* command = nullptr;
    if (button == &forwardBtn_ || button == &reverseBtn_) {
        const float feed = feedRate(speed_.value());
        const float length = feedLength(duration_.currentData().toDouble(), feed);
        // FLT_MAX marks the X, Y and Z axes as not part of the move. The sign of the length gives
        // the direction, while the feed stays positive.
        command = new ComJog(FLT_MAX, FLT_MAX, FLT_MAX, button == &forwardBtn_ ? length : -length, feed);
    } else {
        command = new ComStopJog;
    }
    ComMgr::instance()->addCmd(command, 3, false);
}
