#pragma once
// The results of printer commands: plain value records that leave the printer-link thread only as
// copies in queued signals. A default record is a success with zero numbers and empty texts.
#include <QMetaType>
#include <QString>

struct ComRet {
    virtual ~ComRet() = default;
    int code = 0;  // 0 success, otherwise a link result code
};

struct ComExtruderDist : ComRet {
    float x = 0;  // mm between the two nozzles
    float y = 0;
};

struct ComInfo : ComRet {
    int machineId = 0;
    QString type;
    QString name;
    QString firmware;
    QString serialNumber;
    float sizeX = 0;  // build volume, mm
    float sizeY = 0;
    float sizeZ = 0;
    int toolCount = 0;
};

struct ComPos : ComRet {
    float x = 0;
    float x2 = 0;
    float y = 0;
    float z = 0;
    float a = 0;
    float b = 0;
};

struct ComPrintInfo : ComRet {
    int percent = 0;
};

// state: 0 ready, 1 busy, 2 error, 3 homing, 4 paused, 5 preheating, 6 printing; anything but 0 is busy.
struct ComStatus : ComRet {
    bool endstopX = false;
    bool endstopY = false;
    bool endstopZ = false;
    bool flagS = false;  // filament loaded
    int state = 0;
};

// Degrees Celsius; the right extruder is T0, the left one T1.
struct ComTemp : ComRet {
    int rightCurrent = 0;
    int rightTarget = 0;
    int leftCurrent = 0;
    int leftTarget = 0;
    int platformCurrent = 0;
    int platformTarget = 0;
};

Q_DECLARE_METATYPE(ComExtruderDist)
Q_DECLARE_METATYPE(ComInfo)
Q_DECLARE_METATYPE(ComPos)
Q_DECLARE_METATYPE(ComPrintInfo)
Q_DECLARE_METATYPE(ComStatus)
Q_DECLARE_METATYPE(ComTemp)
