#include "LayoutUtil.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QVector>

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


// Holds a group of labels at the width of the widest text, measured again whenever one's font
// changes: a dialog is laid out before the style sheet that gives the font size level reaches it
// (on showing, or on a level change later), and a width from the font before that cut the texts.
class SameLabelWidth : public QObject {
public:
    SameLabelWidth(QLabel* const* labels, QObject* owner) : QObject(owner) {
        for (int i = 0; labels[i]; ++i) {
            labels_.append(labels[i]);
            labels[i]->installEventFilter(this);
        }
        apply();
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FontChange) apply();
        return false;
    }

private:
    void apply() {
        int width = 0;
        for (const QPointer<QLabel>& label : labels_) {
            if (!label) continue;
            // QRect::right() is left + width - 1, so right - left + 5 is the text width plus 4.
            const QRect box = QFontMetrics(label->font()).boundingRect(label->text());
            width = std::max(width, box.right() - box.left() + 5);
        }
        for (const QPointer<QLabel>& label : labels_)
            if (label) label->setFixedWidth(width);
    }

    QVector<QPointer<QLabel>> labels_;
};

}  // namespace

void setSameWidth(QWidget* const* widgets) {
    int width = 0;
    for (int i = 0; widgets[i]; ++i) width = std::max(width, widgets[i]->sizeHint().width());
    for (int i = 0; widgets[i]; ++i) widgets[i]->setFixedWidth(width);
}

void setSameLabelWidth(QLabel* const* labels) {
    if (!labels[0]) return;
    // A later call (new texts) replaces the group the first label holds.
    for (SameLabelWidth* old : labels[0]->findChildren<SameLabelWidth*>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    new SameLabelWidth(labels, labels[0]);
}

void refreshLayouts(QWidget* window) {
    const QList<QWidget*> children = window->findChildren<QWidget*>();
    for (QWidget* child : children) {
        child->ensurePolished();
        child->updateGeometry();
    }
    // findChildren lists parents before their children: backwards, the inner layouts come first.
    for (auto child = children.crbegin(); child != children.crend(); ++child) {
        if (QLayout* own = (*child)->layout()) {
            own->invalidate();
            own->activate();
        }
    }
    if (QLayout* own = window->layout()) {
        own->invalidate();
        own->activate();
    }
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
