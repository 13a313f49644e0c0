#include "LayoutUtil.h"

#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {
// Enter or Return on a watched push button clicks it: a button that is no default one would
// otherwise take only the space bar, and the key would go on to its dialog.
class EnterClicksButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        static_cast<QPushButton*>(watched)->click();
        return true;
    }
};
}  // namespace

void setSameWidth(QWidget* const* widgets) {
    int width = 0;
    for (int i = 0; widgets[i]; ++i) width = std::max(width, widgets[i]->sizeHint().width());
    for (int i = 0; widgets[i]; ++i) widgets[i]->setFixedWidth(width);
}

void setSameLabelWidth(QLabel* const* labels) {
    int width = 0;
    for (int i = 0; labels[i]; ++i) {
        // QRect::right() is left + width - 1, so right - left + 5 is the text width plus 4.
        const QRect box = QFontMetrics(labels[i]->font()).boundingRect(labels[i]->text());
        width = std::max(width, box.right() - box.left() + 5);
    }
    for (int i = 0; labels[i]; ++i) labels[i]->setFixedWidth(width);
}

QBoxLayout* newFramedLayout(QWidget* parent, QBoxLayout::Direction direction) {
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* outer = new QBoxLayout(direction, parent);
    outer->addWidget(frame);
    return new QBoxLayout(direction, frame);
}

QBoxLayout* newCenteredLayout(QWidget* widget, QBoxLayout::Direction direction) {
    auto* layout = new QBoxLayout(direction);
    layout->addWidget(widget);
    layout->setAlignment(Qt::AlignCenter);
    return layout;
}

QBoxLayout* newPairLayout(QWidget* first, QWidget* second, QBoxLayout::Direction direction) {
    auto* layout = new QBoxLayout(direction);
    layout->addWidget(first);
    layout->addWidget(second);
    return layout;
}

void setNoDefaultButton(QWidget* window) {
    auto* enterClicks = new EnterClicksButton(window);
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->window() != window) continue;
        button->setAutoDefault(false);
        button->setDefault(false);
        button->installEventFilter(enterClicks);
    }
}
