#include "GlayerWgt.h"

#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "app/LayoutUtil.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "ui/main/GraphMgr.h"
#include "ui/printer/Validators.h"

namespace {

constexpr TextId kLayersText = 313;  // "Layers"

}  // namespace

GlayerWgt::GlayerWgt() : validator_(new IntValidator(0, 0, this)) {
    caption_.setWordWrap(true);
    caption_.setAlignment(Qt::AlignCenter);
    field_.setAlignment(Qt::AlignCenter);
    field_.setValidator(validator_);
    onUiModeChanged(UiStateMgr::instance().uiMode());

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(newCenteredLayout(&caption_, QBoxLayout::LeftToRight));
    layout->addLayout(newCenteredLayout(&slider_, QBoxLayout::LeftToRight));
    layout->addLayout(newCenteredLayout(&field_, QBoxLayout::LeftToRight));

    connect(&slider_, &QSlider::valueChanged, this, &GlayerWgt::onLayerChanged);
    connect(&field_, &QLineEdit::editingFinished, this, &GlayerWgt::onLayerChanged);
    UiStateMgr& state = UiStateMgr::instance();
    connect(&state, &UiStateMgr::fontSizeChanged, this, [this](int size) { onFontSizeChanged(size); });
    connect(&state, &UiStateMgr::uiModeChanged, this, [this](int mode) { onUiModeChanged(mode); });
    onFontSizeChanged(state.fontSize());
}

void GlayerWgt::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) onUiModeChanged(UiStateMgr::instance().uiMode());
    QWidget::changeEvent(event);
}

void GlayerWgt::onFontSizeChanged(int size) {
    const int captionWidth = size == 0 ? 60 : size == 1 ? 90 : 120;
    const int fieldWidth = size == 0 ? 40 : size == 1 ? 60 : 90;
    // The full width, so that the wrapped caption gets the lines its height was measured for.
    caption_.setFixedWidth(captionWidth);
    field_.setFixedWidth(fieldWidth);
    fitCaption();
}

void GlayerWgt::fitCaption() {
    // A wrapped label inside a row layout is given the height of one line; the caption asks for
    // all its lines. The widget keeps to its parts' width, leaving the rest of the view to the mouse.
    caption_.setMinimumHeight(std::max(0, caption_.heightForWidth(caption_.maximumWidth())));
    if (!layout()) return;
    const QMargins margins = layout()->contentsMargins();
    setFixedWidth(std::max(sizeHint().width(), caption_.maximumWidth() + margins.left() + margins.right()));
}

void GlayerWgt::onLayerChanged() {
    if (sender() == &field_) {
        const QSignalBlocker blocker(slider_);
        slider_.setValue(field_.text().toInt());
    } else {
        field_.setText(QString::number(slider_.value()));
    }
    GraphMgr::instance().setPreviewLayer(slider_.value());
}

void GlayerWgt::onUiModeChanged(int mode) {
    if (mode != 1) return;
    const int layers = GraphMgr::instance().previewLayerCount();
    validator_->setRange(1, layers);
    caption_.setText(QStringLiteral("%1 %2").arg(layers).arg(UiTextTable::text(kLayersText)));
    fitCaption();
    slider_.setRange(1, layers);
    // The value may already be the last layer, in which case the slider says nothing; the preview
    // starts with every layer drawn all the same.
    slider_.setValue(layers);
    field_.setText(QString::number(slider_.value()));
    GraphMgr::instance().setPreviewLayer(layers);
}
