/*
 * Mirrors the saved list of recent addresses as menu entries in reverse order. The list runs from
 * oldest to newest, the menu from newest to oldest, above a separator and the clear entry. Each
 * change updates both and saves the history.
 */
#include "RecentIPPortMenu.h"

#include <QAction>
#include <QEvent>

#include "app/ConfigMgr.h"
#include "app/UiTextTable.h"

RecentIPPortMenu::RecentIPPortMenu(QWidget* parent)
    : QMenu(parent), list_(&ConfigMgr::instance().history.recentIpPort) {
    // Must exist before the first entry, since entryActions and insertOnTop find their place by
    // the separator.
    separator_ = addSeparator();
    clear_ = addAction(QString());
    connect(clear_, &QAction::triggered, this, &RecentIPPortMenu::clearIpPort);
    for (const QString& ipPort : *list_) insertOnTop(ipPort);
    setEnabled(!list_->isEmpty());
    retranslate();
}

QList<QAction*> RecentIPPortMenu::entryActions() const {
    const QList<QAction*> all = actions();
    return all.mid(0, all.indexOf(separator_));
}

void RecentIPPortMenu::insertOnTop(const QString& ipPort) {
    const QList<QAction*> entries = entryActions();
    auto* action = new QAction(ipPort, this);
    insertAction(entries.isEmpty() ? separator_ : entries.first(), action);
    connect(action, &QAction::triggered, this, [this, ipPort] { emit ipPortClicked(ipPort); });
}

// With the list A, B, C, adding A gives B, C, A and a menu of A, C, B; adding C changes nothing.
void RecentIPPortMenu::addIpPort(QString ipPort) {
    const int at = list_->indexOf(ipPort);
    if (at >= 0 && at == list_->size() - 1) return;
    if (at >= 0) {
        list_->removeAt(at);
        for (QAction* action : entryActions())
            if (action->text() == ipPort) delete action;
    }
    list_->append(ipPort);
    insertOnTop(ipPort);
    if (list_->size() > kMaxCount) {
        list_->removeFirst();
        // With one entry too many the oldest sits at menu index kMaxCount, matching the first
        // element just removed from the list.
        delete entryActions().value(kMaxCount);
    }
    ConfigMgr::instance().saveHistory();
    setEnabled(true);
}

void RecentIPPortMenu::clearIpPort() {
    list_->clear();
    qDeleteAll(entryActions());
    ConfigMgr::instance().saveHistory();
    setEnabled(false);
}

void RecentIPPortMenu::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QMenu::changeEvent(event);
}

void RecentIPPortMenu::retranslate() { clear_->setText(UiTextTable::text(49)); }
