#include "RecentFileMenu.h"

#include <QDir>
#include <QEvent>

#include "LoadDlgMgr.h"
#include "app/ConfigMgr.h"
#include "app/FileNameCodec.h"
#include "app/UiTextTable.h"

RecentFileMenu::RecentFileMenu(QWidget* parent)
    : QMenu(parent), files_(&ConfigMgr::instance().history.recentFile) {
    clearAction_ = new QAction(UiTextTable::text(48), this);
    for (const QString& path : *files_) insertFileAction(path);
    setEnabled(!files_->isEmpty());
    separator_ = addSeparator();
    addAction(clearAction_);
    connect(clearAction_, &QAction::triggered, this, &RecentFileMenu::clearFile);
    LoadDlgMgr& loader = LoadDlgMgr::instance();
    connect(&loader, &LoadDlgMgr::fileLoaded, this, &RecentFileMenu::addFile);
    connect(&loader, &LoadDlgMgr::imageSelected, this, &RecentFileMenu::addFile);
}

QList<QAction*> RecentFileMenu::fileActions() const {
    QList<QAction*> result = actions();
    const int separator = result.indexOf(separator_);
    if (separator >= 0) result.erase(result.begin() + separator, result.end());
    return result;
}

void RecentFileMenu::insertFileAction(const QString& path) {
    // Shown with the bytes of its name that are no UTF-8 escaped; the entry keeps the path itself.
    auto* action = new QAction(shownName(path), this);
    action->setData(path);
    const QList<QAction*> all = actions();
    if (all.isEmpty()) {
        addAction(action);
    } else {
        insertAction(all.first(), action);
    }
    connect(action, &QAction::triggered, this, &RecentFileMenu::loadFile);
}

void RecentFileMenu::removeFileAction(const QString& path) {
    for (QAction* action : fileActions()) {
        if (action->data().toString() != path) continue;
        removeAction(action);
        // Later: this may run inside the action's own triggered signal (a reload from this menu).
        action->deleteLater();
    }
}

void RecentFileMenu::addFile(const QString& fileName) {
    // On this platform a "\" is part of a file name, so the path stays as given.
    const QString path = QDir::toNativeSeparators(fileName);
    const int index = files_->indexOf(path);
    if (index >= 0 && index == files_->size() - 1) return;
    if (index >= 0) {
        files_->move(index, files_->size() - 1);
        removeFileAction(path);
    } else {
        files_->append(path);
    }
    insertFileAction(path);
    trimToLimit();
    ConfigMgr::instance().saveHistory();
    setEnabled(true);
}

void RecentFileMenu::trimToLimit() {
    // A hand-edited settings file may hold a longer list: it shrinks to the limit here, oldest
    // first, and the menu's bottom entries (the same files) go with it.
    while (files_->size() > maxCount) {
        files_->removeFirst();
        const QList<QAction*> entries = fileActions();
        if (entries.isEmpty()) break;
        removeAction(entries.last());
        entries.last()->deleteLater();
    }
}

void RecentFileMenu::clearFile() {
    files_->clear();
    for (QAction* action : fileActions()) {
        removeAction(action);
        action->deleteLater();
    }
    ConfigMgr::instance().saveHistory();
    setEnabled(false);
}

void RecentFileMenu::loadFile() {
    // The list itself follows through the loader's fileLoaded signal.
    if (auto* action = qobject_cast<QAction*>(sender()))
        LoadDlgMgr::instance().loadFile(QStringList{action->data().toString()});
}

void RecentFileMenu::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) clearAction_->setText(UiTextTable::text(48));
    QMenu::changeEvent(event);
}
