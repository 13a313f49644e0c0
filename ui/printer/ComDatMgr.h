#pragma once
// What the connected printer last reported, for the GUI thread: the latest record of each kind,
// re-announced by a parameterless signal, read directly without a lock. The records keep the values
// of the last connection until the next connection's first queries replace them. It also makes the
// connected printer's model the current machine and refreshes the positions once the printer comes
// to rest after homing or a move.
#include <QObject>

#include "ComRet.h"
#include "base/Singleton.h"

struct MachineDef;

class ComDatMgr : public QObject, public base::Singleton<ComDatMgr> {
    Q_OBJECT
public:
    static ComDatMgr* instance() { return base::Singleton<ComDatMgr>::instance(); }

    ComExtruderDist extruderDist;
    ComInfo info;
    ComPos pos;
    ComPrintInfo printInfo;
    ComStatus status;
    ComTemp temp;

    // The catalogue's machine of the cached information; null for an id outside the catalogue
    // (0 before the first connection), so that optional controls stay hidden instead of throwing.
    const MachineDef* machine() const;

signals:
    void extruderDistUpdated();
    void infoUpdated();
    void posUpdated();
    void printInfoUpdated();
    void statusUpdated();
    void tempUpdated();

public slots:
    void onExtruderDistUpdated(ComExtruderDist dist);
    void onInfoUpdated(ComInfo info);
    void onPosUpdated(ComPos pos);
    void onPrintInfoUpdated(ComPrintInfo printInfo);
    void onStatusUpdated(ComStatus status);
    void onTempUpdated(ComTemp temp);

private:
    friend class base::Singleton<ComDatMgr>;
    ComDatMgr();
};
