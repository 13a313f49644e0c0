/*
 * Keeps an exclusive list of machines and the shared machine id in step. Checking an entry sets
 * the id, and an id set elsewhere checks its entry. The menu passes itself as the source, so that
 * it can ignore its own changes.
 */
#include "MTypeMenu.h"

#include <QEvent>

#include "ComMgr.h"
#include "app/MachineTable.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"

MTypeMenu::MTypeMenu(QWidget* parent) : QMenu(parent), group_(this) {
    setTitle(UiTextTable::text(67));
    group_.setExclusive(true);
    UiStateMgr& state = UiStateMgr::instance();
    for (const MachineDef& m : MachineTable::instance().machines) {
        QAction* action = addAction(m.name);
        action->setCheckable(true);
        action->setData(m.id);
        // Checked before toggled is connected, so building the menu does not set the machine id.
        action->setChecked(m.id == state.machineId());
        connect(action, &QAction::toggled, this, &MTypeMenu::onActionToggled);
        group_.addAction(action);
    }
    connect(ComMgr::instance(), &ComMgr::connectChanged, this, &MTypeMenu::onConnectChanged);
    connect(&state, &UiStateMgr::machineIdChanged, this, &MTypeMenu::onMachineIdChanged);
    onConnectChanged(ComMgr::instance()->isConnected());
}

void MTypeMenu::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) setTitle(UiTextTable::text(67));
    QMenu::changeEvent(event);
}

void MTypeMenu::onActionToggled(bool checked) {
    auto* action = qobject_cast<QAction*>(sender());
    // A switch toggles two entries, the old and the new; only the one being checked sets the id.
    if (checked && action) UiStateMgr::instance().setMachineId(action->data().toInt(), this);
}

void MTypeMenu::onConnectChanged(bool connect) {
    // setChecked still works on disabled entries, so the check can follow the machine id while
    // connected.
    for (QAction* action : group_.actions()) action->setEnabled(!connect);
}

void MTypeMenu::onMachineIdChanged(int machineId, int, QObject* src) {
    if (src == this) return;
    for (QAction* action : group_.actions())
        if (action->data().toInt() == machineId) action->setChecked(true);
}
