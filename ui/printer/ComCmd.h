#pragma once
// Printer commands: each holds the arguments of one link operation and, as a member, its result.
// The printer-link thread runs each command once with exec on the open link; nothing else touches a
// link. Axis values of FLT_MAX mean "not given": that word is left out of the printer command.
#include <QColor>
#include <QObject>
#include <QString>

#include <cfloat>
#include <string>

#include "ComRet.h"

namespace com {
class Com;
}

class ComCmd {
public:
    ComCmd() = default;
    ComCmd(const ComCmd&) = delete;
    ComCmd& operator=(const ComCmd&) = delete;
    virtual ~ComCmd() = default;

    // Runs the link operation and stores its result code; the embedded result, never null.
    virtual ComRet* exec(com::Com* link) = 0;
    // Whether the most derived types of the two commands are the same.
    virtual bool isSameType(const ComCmd* other) const;

    int timeoutMs() const { return timeoutMs_; }
    // Tests shorten every wait of the link thread by the same factor.
    void scaleTimeout(int percent) { timeoutMs_ = timeoutMs_ * percent / 100; }

protected:
    explicit ComCmd(int timeoutMs) : timeoutMs_(timeoutMs) {}

private:
    int timeoutMs_ = 3000;
};

// The machine id of the printer's reported machine type, filling type and name of the catalogue's
// model; false, changing nothing, for a type outside the catalogue. Whole, case-sensitive matches.
bool mapMachineType(const QString& reportedType, const QString& reportedName, ComInfo& info);
// The state number of the words after "MachineStatus" and "MoveMode".
int machineState(const std::string& machineStatus, const std::string& moveMode);
// Bytes done of total as a truncated percent; 0 when total is not positive.
int printPercent(int done, int total);
inline bool isGiven(float value) { return value != FLT_MAX; }

class ComGetExtruderDist : public ComCmd {
public:
    ComRet* exec(com::Com* link) override;
    ComExtruderDist ret;
};

class ComGetInfo : public ComCmd {
public:
    ComRet* exec(com::Com* link) override;
    ComInfo ret;
    // Set when the printer answered with a machine type outside the catalogue, which is kept here
    // as the printer wrote it: the record itself keeps no name of a model it does not know.
    bool unknownType = false;
    QString reportedType;
};

class ComGetPos : public ComCmd {
public:
    ComRet* exec(com::Com* link) override;
    ComPos ret;
};

class ComGetPrintInfo : public ComCmd {
public:
    ComRet* exec(com::Com* link) override;
    ComPrintInfo ret;
};

class ComGetStatus : public ComCmd {
public:
    ComRet* exec(com::Com* link) override;
    ComStatus ret;
};

class ComGetTemp : public ComCmd {
public:
    ComRet* exec(com::Com* link) override;
    ComTemp ret;
};

class ComAbortPrint : public ComCmd {
public:
    ComRet* exec(com::Com* link) override;
    ComRet ret;
};

class ComPausePrint : public ComCmd {
public:
    ComRet* exec(com::Com* link) override;
    ComRet ret;
};

class ComContinuePrint : public ComCmd {
public:
    ComRet* exec(com::Com* link) override;
    ComRet ret;
};

class ComStopJog : public ComCmd {
public:
    ComRet* exec(com::Com* link) override;
    ComRet ret;
};

class ComEnableMotor : public QObject, public ComCmd {
public:
    explicit ComEnableMotor(bool enable) : enable_(enable) {}
    ComRet* exec(com::Com* link) override;
    ComRet ret;

private:
    bool enable_;
};

class ComHoming : public QObject, public ComCmd {
public:
    ComHoming(bool x, bool y, bool z) : x_(x), y_(y), z_(z) {}
    ComRet* exec(com::Com* link) override;
    ComRet ret;

private:
    bool x_, y_, z_;
};

class ComJog : public QObject, public ComCmd {
public:
    ComJog(float x, float y, float z, float e, float f) : x_(x), y_(y), z_(z), e_(e), f_(f) {}
    ComRet* exec(com::Com* link) override;
    ComRet ret;

private:
    float x_, y_, z_, e_, f_;
};

class ComJogTo : public QObject, public ComCmd {
public:
    ComJogTo(float x, float y, float z, float e, float f) : x_(x), y_(y), z_(z), e_(e), f_(f) {}
    ComRet* exec(com::Com* link) override;
    ComRet ret;

private:
    float x_, y_, z_, e_, f_;
};

class ComSetCoord : public QObject, public ComCmd {
public:
    ComSetCoord(float x, float y, float z, float e) : x_(x), y_(y), z_(z), e_(e) {}
    ComRet* exec(com::Com* link) override;
    ComRet ret;

private:
    float x_, y_, z_, e_;
};

class ComSetCoordMode : public ComCmd {
public:
    explicit ComSetCoordMode(bool absolute) : absolute_(absolute) {}
    ComRet* exec(com::Com* link) override;
    ComRet ret;

private:
    bool absolute_;
};

// Extruder 0 is T0 (right), 1 is T1 (left).
class ComSetExtruder : public QObject, public ComCmd {
public:
    explicit ComSetExtruder(int extruder) : extruder_(extruder) {}
    ComRet* exec(com::Com* link) override;
    ComRet ret;

private:
    int extruder_;
};

class ComSetLedColor : public QObject, public ComCmd {
public:
    explicit ComSetLedColor(const QColor& color) : color_(color) {}
    ComRet* exec(com::Com* link) override;
    ComRet ret;

private:
    QColor color_;
};

// Heater 0 is T0, 1 is T1, any other the platform; degrees Celsius.
class ComSetTemp : public QObject, public ComCmd {
public:
    ComSetTemp(int heater, int temperature)
        : heater_(static_cast<float>(heater)), temperature_(static_cast<float>(temperature)) {}
    ComRet* exec(com::Com* link) override;
    ComRet ret;

private:
    float heater_;
    float temperature_;
};

class ComTurnFan : public QObject, public ComCmd {
public:
    explicit ComTurnFan(bool on) : on_(on) {}
    ComRet* exec(com::Com* link) override;
    ComRet ret;

private:
    bool on_;
};

class ComTurnServo : public QObject, public ComCmd {
public:
    explicit ComTurnServo(bool on) : on_(on) {}
    ComRet* exec(com::Com* link) override;
    ComRet ret;

private:
    bool on_;
};

class ComSetName : public ComCmd {
public:
    explicit ComSetName(const QString& name) : name_(name) {}
    ComRet* exec(com::Com* link) override;
    ComRet ret;

private:
    QString name_;
};

class ComSetExtruderDist : public ComCmd {
public:
    ComSetExtruderDist(float x, float y) : x_(x), y_(y) {}
    ComRet* exec(com::Com* link) override;
    ComRet ret;

private:
    float x_, y_;
};

// Closes the link and opens it again, taking control.
class ComReconnect : public QObject, public ComCmd {
public:
    explicit ComReconnect(int timeoutMs) : ComCmd(timeoutMs) {}
    ComRet* exec(com::Com* link) override;
    ComRet ret;
};
