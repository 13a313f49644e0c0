/*
 * Swallows Escape only when the watched object itself is a dialog; other events take the default
 * path.
 */
#include "NoEscFilter.h"

#include <QDialog>
#include <QKeyEvent>

bool NoEscFilter::eventFilter(QObject* object, QEvent* event)
{
    if (qobject_cast<QDialog*>(object) && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        return true;
    return QObject::eventFilter(object, event);
}
