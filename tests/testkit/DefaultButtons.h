#pragma once
// The push buttons of a window that Enter typed into one of its fields could click: its default
// button and those that become it when they take the focus, by their texts. Buttons of other
// windows parented to it (dialogs it opens) are not its own.
#include <QPushButton>
#include <QStringList>
#include <QWidget>

namespace testkit {

inline QStringList defaultButtons(const QWidget& window) {
    QStringList found;
    for (const QPushButton* button : window.findChildren<QPushButton*>())
        if (button->window() == &window && (button->isDefault() || button->autoDefault())) found << button->text();
    return found;
}

}  // namespace testkit
