/*
 * Carries out printer commands on the link and turns the answers into the program's own values.
 * Each exec passes the stored arguments and timeout to the link, puts the result code into the
 * command's embedded result and returns that result's address, so the pointer is valid only as
 * long as the command lives. Code 0 means success, and the reads that convert an answer do so only
 * then. The free functions translate the printer's model names, state words and byte counts.
 */
#include "ComCmd.h"

#include <typeinfo>

#include "com/Com.h"

// Dereferencing makes typeid look at the dynamic type. Arguments play no part: two ComJog commands
// with different distances are the same type. A null other gives false.
bool ComCmd::isSameType(const ComCmd* other) const { return other && typeid(*this) == typeid(*other); }

bool mapMachineType(const QString& reportedType, const QString& reportedName, ComInfo& info) {
    if (reportedType == QLatin1String("Tornvale BriscoIII") || reportedType == QLatin1String("Tornvale Vizavod III")) {
        info.type = info.name = QStringLiteral("Mondrel UNO");
        info.machineId = 9;
    } else if (reportedType == QLatin1String("57") || reportedType == QLatin1String("Mondrel 57")) {
        info.type = QStringLiteral("Mondrel 57");
        // Only this model keeps the name the printer reported: "57" with the name "Lab" gives type
        // "Mondrel 57", name "Lab" and id 12. The other branches put the model's name into both
        // fields.
        info.name = reportedName;
        info.machineId = 12;
    } else if (reportedType == QLatin1String("Mondrel GORSK")) {
        info.type = info.name = QStringLiteral("Mondrel GORSK");
        info.machineId = 10;
    } else {
        return false;
    }
    return true;
}

int machineState(const std::string& machineStatus, const std::string& moveMode) {
    // Examples: READY with HOMING gives 3, BUILDING_FROM_SD with PAUSED gives 4. Words not listed
    // here end as 1, so an unfamiliar status is never mistaken for the idle state 0.
    if (machineStatus == "READY") {
        if (moveMode == "READY") return 0;
        return moveMode == "HOMING" ? 3 : 1;
    }
    if (machineStatus == "ERROR") return 2;
    if (machineStatus == "BUILDING_FROM_SD") {
        // Both waits, for the tool and for the platform, share one state.
        if (moveMode == "WAIT_ON_TOOL" || moveMode == "WAIT_ON_PLATFORM") return 5;
        return moveMode == "PAUSED" ? 4 : 6;
    }
    // Homing gives 3 here as under READY; any other move mode of this status falls through to 1.
    if (machineStatus == "BUILDING_ONBOARD" && moveMode == "HOMING") return 3;
    return 1;
}

int printPercent(int done, int total) {
    if (total <= 0) return 0;
    // Multiplying as float avoids the int overflow that done * 100 would hit above 21474836 bytes.
    // The cast truncates, so 999 of 1000 gives 99. A done above total gives more than 100, as
    // nothing clamps it.
    return static_cast<int>(static_cast<float>(done) * 100.0f / static_cast<float>(total));
}

ComRet* ComGetExtruderDist::exec(com::Com* link) {
    ret.code = link->getExtruderDist(&ret.x, &ret.y, timeoutMs());
    return &ret;
}

ComRet* ComGetInfo::exec(com::Com* link) {
    std::string type, name, firmware, serialNumber, macAddress;
    // Sizes and tool count go straight into the result; the texts pass through locals because they
    // still need converting to QString.
    ret.code = link->getInfo(&type, &name, &firmware, &serialNumber, &ret.sizeX, &ret.sizeY, &ret.sizeZ,
                             &ret.toolCount, &macAddress, timeoutMs());
    if (ret.code != 0) return &ret;
    ret.firmware = QString::fromStdString(firmware);
    ret.serialNumber = QString::fromStdString(serialNumber);
    reportedType = QString::fromStdString(type);
    if (!mapMachineType(reportedType, QString::fromStdString(name), ret)) {
        // The exchange itself worked, but an unknown model is reported as a failure. unknownType
        // tells this case from a link error, and firmware, serial number and sizes stay filled in.
        ret.code = 1;
        unknownType = true;
    }
    return &ret;
}

ComRet* ComGetPos::exec(com::Com* link) {
    ret.code = link->getPos(&ret.x, &ret.x2, &ret.y, &ret.z, &ret.a, &ret.b, timeoutMs());
    return &ret;
}

ComRet* ComGetPrintInfo::exec(com::Com* link) {
    int done = 0, total = 0;
    ret.code = link->getPrintInfo(&done, &total, timeoutMs());
    // After a failed read the percent keeps its previous value instead of being computed from the
    // zeros above.
    if (ret.code == 0) ret.percent = printPercent(done, total);
    return &ret;
}

ComRet* ComGetStatus::exec(com::Com* link) {
    // A flag below becomes true only for exactly 1, so a value still at -1 reads as false.
    int x = -1, y = -1, z = -1, s = -1, l = -1, j = -1, f = -1;
    std::string machineStatus, moveMode;
    ret.code = link->getStatus(&x, &y, &z, &machineStatus, &moveMode, &s, &l, &j, &f, timeoutMs());
    if (ret.code != 0) return &ret;
    ret.endstopX = x == 1;
    ret.endstopY = y == 1;
    ret.endstopZ = z == 1;
    ret.flagS = s == 1;
    ret.state = machineState(machineStatus, moveMode);
    return &ret;
}

ComRet* ComGetTemp::exec(com::Com* link) {
    // The order is current before target, and right before left before platform.
    ret.code = link->getTemp(&ret.rightCurrent, &ret.rightTarget, &ret.leftCurrent, &ret.leftTarget,
                             &ret.platformCurrent, &ret.platformTarget, timeoutMs());
    return &ret;
}

ComRet* ComAbortPrint::exec(com::Com* link) {
    ret.code = link->abortPrint(timeoutMs());
    return &ret;
}

ComRet* ComPausePrint::exec(com::Com* link) {
    ret.code = link->pausePrint(timeoutMs());
    return &ret;
}

ComRet* ComContinuePrint::exec(com::Com* link) {
    ret.code = link->continuePrint(timeoutMs());
    return &ret;
}

ComRet* ComStopJog::exec(com::Com* link) {
    ret.code = link->stopJog(timeoutMs());
    return &ret;
}

ComRet* ComEnableMotor::exec(com::Com* link) {
    ret.code = enable_ ? link->enableMotors(timeoutMs()) : link->disableMotors(timeoutMs());
    return &ret;
}

ComRet* ComHoming::exec(com::Com* link) {
    ret.code = link->homing(x_, y_, z_, timeoutMs());
    return &ret;
}

ComRet* ComJog::exec(com::Com* link) {
    // The flags say which words to send; the values are passed regardless, FLT_MAX included. With
    // only x = 10 given, the first flag is true and the other four are false.
    ret.code = link->jog(isGiven(x_), isGiven(y_), isGiven(z_), isGiven(e_), isGiven(f_), x_, y_, z_, e_, f_,
                         timeoutMs());
    return &ret;
}

ComRet* ComJogTo::exec(com::Com* link) {
    ret.code = link->jogTo(isGiven(x_), isGiven(y_), isGiven(z_), isGiven(e_), isGiven(f_), x_, y_, z_, e_, f_,
                           timeoutMs());
    return &ret;
}

ComRet* ComSetCoord::exec(com::Com* link) {
    ret.code = link->setCoord(isGiven(x_), isGiven(y_), isGiven(z_), isGiven(e_), x_, y_, z_, e_, timeoutMs());
    return &ret;
}

ComRet* ComSetCoordMode::exec(com::Com* link) {
    ret.code = link->setCoordMode(absolute_, timeoutMs());
    return &ret;
}

ComRet* ComSetExtruder::exec(com::Com* link) {
    // The link takes a "right extruder" flag, so any number other than 0 selects the left one.
    ret.code = link->setExtruder(extruder_ == 0, timeoutMs());
    return &ret;
}

ComRet* ComSetLedColor::exec(com::Com* link) {
    // QColor's components lie in 0 to 255, so the casts lose nothing.
    ret.code = link->setLedColor(static_cast<unsigned char>(color_.red()), static_cast<unsigned char>(color_.green()),
                                 static_cast<unsigned char>(color_.blue()), 0, timeoutMs());
    return &ret;
}

ComRet* ComSetTemp::exec(com::Com* link) {
    const int temperature = static_cast<int>(temperature_);
    // The heater number is held as a float but came from an int, so comparing it with 0 and 1 is
    // exact.
    if (heater_ == 0) ret.code = link->setExtruderTemp(true, temperature, timeoutMs());
    else if (heater_ == 1) ret.code = link->setExtruderTemp(false, temperature, timeoutMs());
    else ret.code = link->setPlatformTemp(temperature, timeoutMs());
    return &ret;
}

ComRet* ComTurnFan::exec(com::Com* link) {
    ret.code = on_ ? link->turnFanOn(timeoutMs()) : link->turnFanOff(timeoutMs());
    return &ret;
}

ComRet* ComTurnServo::exec(com::Com* link) {
    ret.code = on_ ? link->turnServoOn(timeoutMs()) : link->turnServoOff(timeoutMs());
    return &ret;
}

ComRet* ComSetName::exec(com::Com* link) {
    // Sent as UTF-8, the encoding in which _ComNameValidator measures its 32 bytes.
    ret.code = link->setName(name_.toUtf8().toStdString(), timeoutMs());
    return &ret;
}

ComRet* ComSetExtruderDist::exec(com::Com* link) {
    ret.code = link->setExtruderDist(isGiven(x_), isGiven(y_), x_, y_, timeoutMs());
    return &ret;
}

ComRet* ComReconnect::exec(com::Com* link) {
    // The old connection must be closed before the new one is opened on the same link object. Only
    // the result of opening is reported, and the timeout is the one given to the constructor, not
    // the default.
    link->close();
    ret.code = link->open(timeoutMs(), true);
    return &ret;
}
