#pragma once
// Helpers of the dialog tests: switching the UI language through the real translation files, the
// settings as written to the file, and a guard that restores English and the smallest font level.
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QPushButton>

#include <memory>

#include "app/ConfigMgr.h"
#include "app/PathTable.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"

// Stores the language as the preference dialog does, reloads the texts and delivers the language
// change to every widget.
inline void switchLanguage(const char* code) {
    ConfigMgr::instance().general.language = QString::fromLatin1(code);
    UiTextTable::reload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// What the settings file holds now.
inline std::unique_ptr<ConfigMgr> storedConfig() {
    return std::make_unique<ConfigMgr>(joinPath(PathTable::path(ConfigDir), QStringLiteral("config")));
}

struct EnglishSmallAfter {
    ~EnglishSmallAfter() {
        switchLanguage("en_US");
        ConfigMgr::instance().general.fontSize = 0;
        UiStateMgr::instance().setFontSize(0, nullptr);
    }
};

// Notes whether a dialog showed, and closes it at once when it did, so that a test that expects no
// dialog fails instead of waiting.
class ShowWatch : public QObject {
public:
    explicit ShowWatch(QDialog* dialog) { dialog->installEventFilter(this); }
    bool shown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            shown = true;
            QMetaObject::invokeMethod(watched, "reject", Qt::QueuedConnection);
        }
        return false;
    }
};

// OK, Cancel and Save Configuration of a settings dialog, in this order.
inline QList<QPushButton*> dialogButtons(QDialog* dialog) {
    return dialog->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
}
