#pragma once
// The print start on the printer-link thread: uploads a local print file to the printer's card and
// has the printer print it. Each command ends with exactly one execStoped, after any execAborted
// (the user cancelled the transfer) or execErrored (every other failure, also a command destroyed
// before it ran).
#include <QObject>
#include <QString>

#include "ComCmd.h"
#include "com/Com.h"

class ComStartPrint : public QObject, public ComCmd {
    Q_OBJECT
public:
    ComStartPrint(const QString& path, com::ProgressCallback callback, void* user);
    ~ComStartPrint() override;

    ComRet* exec(com::Com* link) override;
    ComRet ret;

signals:
    void execAborted();
    void execErrored(QString description);
    void execStoped();

private:
    QString path_;
    com::ProgressCallback callback_;
    void* user_;
    bool executed_ = false;
};
