#include "StartPrint.h"

#include <QFile>

#include "ComDatMgr.h"
#include "ConnectMgr.h"
#include "app/FileNameCodec.h"
#include "app/MsgBox.h"
#include "app/TaskMgr.h"
#include "app/TaskStartPrint.h"
#include "app/UiTextTable.h"
#include "com/Com.h"

bool startPrint(const QString& file) {
    if (TaskMgr::instance().isBusy()) {
        MsgBox::show(QMessageBox::Information, UiTextTable::text(14), UiTextTable::text(534), QMessageBox::Ok);
        return false;
    }
    if (!ConnectMgr::instance()->doConnect()) return false;
    // The name the printer will store, cut from the path as the link cuts it. The printer takes it
    // as UTF-8 text: a name whose bytes are no UTF-8 would reach it as another name.
    const QByteArray stored = QByteArray::fromStdString(com::fileName(QFile::encodeName(file).toStdString()));
    const QString name = QString::fromUtf8(stored);
    if (name.toUtf8() != stored) {
        MsgBox::show(QMessageBox::Warning, UiTextTable::text(35), UiTextTable::text(691).arg(shownName(stored)),
                     QMessageBox::Ok);
        return false;
    }
    if (stored.size() > kMaxPrinterNameBytes) {
        MsgBox::show(QMessageBox::Warning, UiTextTable::text(35), UiTextTable::text(525).arg(name), QMessageBox::Ok);
        return false;
    }
    if (ComDatMgr::instance()->status.state != 0) {
        MsgBox::show(QMessageBox::Warning, UiTextTable::text(35), UiTextTable::text(494), QMessageBox::Ok);
        return false;
    }
    TaskStartPrint::instance().setFileName(file);
    return TaskMgr::instance().addTask(&TaskStartPrint::instance());
}
