/*
 * Copies each record that the link thread publishes into a public member, then emits a signal
 * without arguments, so a listener reads the new value from the member. A new status is first
 * compared with the stored one, and a change to rest queues a position query, whose answer returns
 * through onPosUpdated(). machine() looks up the stored id on each call.
 */
#include "ComDatMgr.h"

#include "ComMgr.h"
#include "app/MachineTable.h"
#include "app/UiStateMgr.h"

namespace {
constexpr int kReady = 0;
constexpr int kBusy = 1;  // such as a move under way
constexpr int kHoming = 3;
}

ComDatMgr::ComDatMgr() {
    ComMgr* mgr = ComMgr::instance();
    connect(mgr, &ComMgr::extruderDistUpdated, this, &ComDatMgr::onExtruderDistUpdated);
    connect(mgr, &ComMgr::infoUpdated, this, &ComDatMgr::onInfoUpdated);
    connect(mgr, &ComMgr::posUpdated, this, &ComDatMgr::onPosUpdated);
    connect(mgr, &ComMgr::printInfoUpdated, this, &ComDatMgr::onPrintInfoUpdated);
    connect(mgr, &ComMgr::statusUpdated, this, &ComDatMgr::onStatusUpdated);
    connect(mgr, &ComMgr::tempUpdated, this, &ComDatMgr::onTempUpdated);
}

void ComDatMgr::onExtruderDistUpdated(ComExtruderDist dist) {
    extruderDist = dist;
    emit extruderDistUpdated();
}

void ComDatMgr::onInfoUpdated(ComInfo newInfo) {
    info = newInfo;
    // Done before infoUpdated() goes out, so that its listeners run after the machine id was
    // handed on.
    UiStateMgr::instance().setMachineId(info.machineId, this);
    emit infoUpdated();
}

void ComDatMgr::onPosUpdated(ComPos newPos) {
    pos = newPos;
    emit posUpdated();
}

void ComDatMgr::onPrintInfoUpdated(ComPrintInfo newPrintInfo) {
    printInfo = newPrintInfo;
    emit printInfoUpdated();
}

void ComDatMgr::onStatusUpdated(ComStatus newStatus) {
    // The positions shown after homing or a move must be where the printer came to rest: one read
    // while it moved is out of date once it stops.
    const bool homed = status.state == kHoming && newStatus.state != kHoming;
    // From 1 only 0 counts as rest, while from 3 any other state does: 1 to 6 asks for nothing, 3
    // to 6 asks for the positions.
    const bool moved = status.state == kBusy && newStatus.state == kReady;
    if (homed || moved) ComMgr::instance()->addCmd(new ComGetPos, 3, false);
    status = newStatus;
    emit statusUpdated();
}

void ComDatMgr::onTempUpdated(ComTemp newTemp) {
    temp = newTemp;
    emit tempUpdated();
}

const MachineDef* ComDatMgr::machine() const {
    for (const MachineDef& m : MachineTable::instance().machines)
        if (m.id == info.machineId) return &m;
    return nullptr;
}
