#pragma once
// The value types of the machine and material catalogue.
#include <QMap>
#include <QString>
#include <QVector>

#include "engine/Solution.h"
#include "engine/SolutionExpert.h"

// Support options as the settings keep them and the support job takes them.
struct SupportSettings {
    int type = 0;  // 0 tree-like, 1 linear
    double overhangThresh = 55.0;  // degrees
    double treePostSize = 3.0;     // mm
    double treeBaseSize = 6.0;     // mm
    double treeBaseHeight = 6.0;   // mm
    double linePillarSize = 1.5;   // mm
    bool touchPlatOnly = false;
};

struct LanguageDef {
    QString code;  // locale code such as "de_DE"
    QString name;  // the language's own name
    bool noColon = false;  // labels take no trailing colon
};

struct MaterialDef {
    int id = 0;
    QString name;  // English; shown translated in the context "def"
    bool coolingFan = false;
    bool soluble = false;
};

// Basic presets of one material, indexed by quality: 0 low, 1 standard, 2 high, 3 hyper.
struct MaterialSolutions {
    int materialId = 0;
    QVector<Solution> solutions;
};

// Basic presets of two different materials, filed under the lower id first.
struct MixedSolutions {
    int lowerId = 0;
    int higherId = 0;
    QVector<Solution> solutions;
};

// A named expert preset such as "UNO PLA", one record per quality.
struct NamedSolutionExperts {
    QString name;
    QVector<SolutionExpert> solutions;
};

// The linear-support settings that a soluble support material brings along (same names and units
// as the expert preset's line support fields).
struct DissolubleSupport {
    float supportLineSpeed = 0;       // percent
    float supportLineSpaceXy = 0;     // mm
    float supportLineSpaceZ = 0;      // mm
    float supportLineSpaceRaft = 0;   // mm
    float supportLinePathSpace = 0;   // mm
    float supportLinePathAngle = 0;   // degrees
    float supportLineThickness = 0;   // percent
    float supportLineTopSolidCnt = 0;
    bool supportLineOutline = false;
};

struct DissolubleDef {
    int materialId = 0;
    DissolubleSupport support;
};

struct MachineDef {
    int id = 0;
    QString name;
    int usbProductId = 0;  // of the machine's board, as the printer link finds it

    bool dualExtruder = false;
    bool separatedExtruder = false;
    bool heatedPlatform = false;
    bool filamentDetect = false;
    bool servo = false;
    bool coolingFan = false;
    bool backFan = false;
    bool limitSwitch = false;
    bool zMinSwitch = false;
    bool usbLink = false;
    bool wifiLink = false;
    bool ethernetLink = false;
    bool pauseAtHeights = false;
    bool lineNumbers = false;
    bool ledColor = false;
    bool highTempNozzle = false;

    float maxPlatTemp = 0;        // degrees Celsius
    float maxExtruderTemp = 0;    // degrees Celsius
    float highTempThreshold = 0;  // degrees Celsius; slicing asks above it
    float maxBaseSpeed = 0;       // mm/s
    float maxAdditionSpeed = 0;   // mm/s: raft top, wall and brim
    float maxTravelSpeed = 0;     // mm/s
    float sizeX = 0, sizeY = 0, sizeZ = 0;  // build volume, mm
    float extruderDistance = 0;   // mm between the two nozzles

    QVector<MaterialSolutions> solutions;  // in the order the basic slicing dialog lists them
    QVector<MixedSolutions> mixedSolutions;
    QVector<NamedSolutionExperts> solutionExperts;
    QVector<DissolubleDef> dissolubles;
    QMap<int, QString> moreProductIds;  // further USB product ids that also identify the machine
    QMap<int, QString> firmwareNames;  // USB product id -> firmware name
};
