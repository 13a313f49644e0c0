/*
 * Turns the scene's height range into slider limits and passes the chosen height to GraphMgr as
 * the clip height. Entering mode 2 applies the current range and puts the slider at the bottom;
 * undo and redo do so only when the range has changed. The slider and the field then drive each
 * other through onHeightChanged, which tells them apart by sender().
 */
#include "HideHeightWgt.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/LayoutUtil.h"
#include "app/UiStateMgr.h"
#include "ui/main/GraphMgr.h"
#include "ui/printer/Validators.h"

namespace {

// A kilometre in tenths: far above any build volume, far below the int range.
constexpr double kLimitTenths = 1e7;

// Rounding to hundredths first removes float noise: 12.3f is slightly above 12.3, and rounding it
// straight up would give 124 tenths instead of 123. A real 12.34 becomes 123.4 and goes outward to
// 123 or 124. The clamp comes before the cast, because casting a double outside the int range is
// undefined.
int tenths(double value, double (*outward)(double)) {
    return static_cast<int>(std::clamp(outward(std::round(value * 100.0) / 10.0), -kLimitTenths, kLimitTenths));
}

QString millimetres(int tenthsValue) { return QString::number(tenthsValue / 10.0, 'f', 2); }

}  // namespace

ClipRange clipRangeTenths(float lowestZ, float highestZ) {
    if (!std::isfinite(lowestZ) || !std::isfinite(highestZ) || lowestZ > highestZ) return {};
    return {tenths(lowestZ, std::floor), tenths(highestZ, std::ceil)};
}

HideHeightWgt::HideHeightWgt() : validator_(new DblValidator(this)) {
    caption_.setWordWrap(true);
    caption_.setAlignment(Qt::AlignCenter);
    slider_.setOrientation(Qt::Vertical);
    field_.setAlignment(Qt::AlignCenter);
    validator_->setNotation(QDoubleValidator::StandardNotation);
    validator_->setLocale(QLocale::c());
    validator_->setRange(0, 0, 0);
    field_.setValidator(validator_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(newCenteredLayout(&caption_, QBoxLayout::LeftToRight));
    layout->addLayout(newCenteredLayout(&slider_, QBoxLayout::LeftToRight));
    layout->addLayout(newCenteredLayout(&field_, QBoxLayout::LeftToRight));

    connect(&slider_, &QSlider::valueChanged, this, &HideHeightWgt::onHeightChanged);
    connect(&field_, &QLineEdit::editingFinished, this, &HideHeightWgt::onHeightChanged);
    connect(&GraphMgr::instance(), &GraphMgr::undoRedoEdit, this, &HideHeightWgt::onUndoRedo);
    UiStateMgr& state = UiStateMgr::instance();
    connect(&state, &UiStateMgr::fontSizeChanged, this, [this](int size) { onFontSizeChanged(size); });
    connect(&state, &UiStateMgr::uiModeChanged, this, [this] { updateRange(); });
    // Must follow the creation of the layout, whose margins onFontSizeChanged reads.
    onFontSizeChanged(state.fontSize());
}

// Leaves the output untouched when it returns false, so callers must test the result first.
bool HideHeightWgt::currentRange(ClipRange* range) {
    if (UiStateMgr::instance().uiMode() != 2) return false;
    float min[3] = {0, 0, 0};
    float max[3] = {0, 0, 0};
    GraphMgr::instance().sceneBoundingBox(min, max, false);
    *range = clipRangeTenths(min[2], max[2]);
    return true;
}

void HideHeightWgt::updateRange() {
    ClipRange range;
    if (currentRange(&range)) applyRange(range);
}

void HideHeightWgt::onUndoRedo() {
    ClipRange range;
    if (!currentRange(&range)) return;
    // An edit that leaves the range alone keeps the height the user has chosen; applyRange would
    // send the slider back to the bottom.
    if (range.bottom == slider_.minimum() && range.top == slider_.maximum()) return;
    applyRange(range);
}

void HideHeightWgt::applyRange(const ClipRange& range) {
    validator_->setRange(range.bottom / 10.0, range.top / 10.0, 2);
    caption_.setText(QStringLiteral("%1\nmm").arg(millimetres(range.top)));
    slider_.setRange(range.bottom, range.top);
    slider_.setValue(slider_.minimum());
    // Written directly as well, since a slider already at its minimum emits no valueChanged to
    // fill the field.
    field_.setText(millimetres(range.bottom));
}

void HideHeightWgt::onHeightChanged() {
    if (sender() == &field_) {
        // Without the blocker the slider's signal would come back here and rewrite the field in
        // whole tenths, turning a typed 12.34 into 12.30.
        const QSignalBlocker blocker(slider_);
        slider_.setValue(static_cast<int>(std::clamp(std::round(field_.text().toDouble() * 10.0), -kLimitTenths, kLimitTenths)));
    } else {
        field_.setText(millimetres(slider_.value()));
    }
    // Taken from the field, not the slider, so typed hundredths count: 12.34 clips at 12.34 while
    // the slider stands at 123.
    GraphMgr::instance().setLayerClipHeight(field_.text().toFloat());
}

void HideHeightWgt::onFontSizeChanged(int size) {
    const int width = size == 0 ? 44 : size == 1 ? 66 : 88;
    caption_.setFixedWidth(width);
    field_.setFixedWidth(width);
    // From the new widths themselves: the centring rows still hold the old ones until the layout
    // is redone, so a size hint taken now was the last level's and cut the caption and the field.
    const QMargins margins = layout()->contentsMargins();
    setFixedWidth(std::max(width, slider_.sizeHint().width()) + margins.left() + margins.right());
}
