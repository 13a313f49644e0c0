#include "MTypeMenu.h"

#include <QEvent>

#include "app/UiTextTable.h"

MTypeMenu::MTypeMenu(QWidget* parent) : QMenu(parent) { setTitle(UiTextTable::text(67)); }

void MTypeMenu::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) setTitle(UiTextTable::text(67));
    QMenu::changeEvent(event);
}
