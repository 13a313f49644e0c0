/*
 * Looks a name up in Qt's translator, keyed by its Latin-1 bytes.
 */
#include "TranslateName.h"

#include <QCoreApplication>

QString translateName(const char* context, const QString& name) {
    const QByteArray latin1 = name.toLatin1();
    return QCoreApplication::translate(context, latin1.constData());
}
