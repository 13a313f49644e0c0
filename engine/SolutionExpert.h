#pragma once
// An expert slicing preset: the 110 values of the expert slicing dialog. It lives in the settings
// as a text of 110 blank-separated tokens, in the user's profile files as one key per field, and
// in the dialog. One table below drives the fields, defaults, text form and profile keys.
#include <QPair>
#include <QString>
#include <QStringView>
#include <QVector>

using FloatList = QVector<float>;
using PairList = QVector<QPair<float, float>>;  // (x, y) rows, kept in the order given

enum class ExpertFieldKind { Bool, Float, Int, FloatList, PairList };

// Rows: F(kind, field, default, max, inProfile). Int fields are choices from 0 to max; the fields
// with inProfile false are not stored in profile files. Many counts are floats in this record.
#define MONDREL_SOLUTION_EXPERT_FIELDS(F) \
    F(Bool, varLHeightEnable, false, 0, true) \
    F(Float, layerHeight, 0.18f, 0, true) \
    F(Float, firstHeight, 0.27f, 0, true) \
    F(PairList, varZHeights, {}, 0, true) \
    F(Float, baseSpeed, 60.0f, 0, true) \
    F(Float, travelSpeed, 80.0f, 0, true) \
    F(Float, minSpeed, 5.0f, 0, true) \
    F(Float, firstMaxSpeed, 20.0f, 0, true) \
    F(Float, firstMaxTravelSpeed, 70.0f, 0, true) \
    F(Float, rightTemp, 220.0f, 0, true) \
    F(Float, leftTemp, 220.0f, 0, true) \
    F(Float, platTemp, 50.0f, 0, true) \
    F(Float, retractLen, 1.3f, 0, true) \
    F(Float, retractSpeed, 30.0f, 0, true) \
    F(Float, perimeterShellCnt, 2.0f, 0, true) \
    F(Float, perimeterMaxOverlap, 30.0f, 0, true) \
    F(Float, perimeterOuterSpeed, 50.0f, 0, true) \
    F(Float, perimeterOuterMaxSpeed, 40.0f, 0, true) \
    F(Float, perimeterVisibleInnerSpeed, 70.0f, 0, true) \
    F(Float, perimeterInvisibleInnerSpeed, 100.0f, 0, true) \
    F(Int, perimeterStartMode, 1, 2, true) \
    F(Float, perimeterStartClosestX, -10000.0f, 0, true) \
    F(Float, perimeterStartClosestY, -100.0f, 0, true) \
    F(Bool, perimeterAlterableStart, true, 0, true) \
    F(Float, infillTopSolidCnt, 3.0f, 0, true) \
    F(Float, infillBottomSolidCnt, 3.0f, 0, true) \
    F(Float, infillDensity, 15.0f, 0, true) \
    F(Int, infillPattern, 1, 2, true) \
    F(Float, infillStartAngle, 45.0f, 0, true) \
    F(Float, infillCrossAngle, 90.0f, 0, true) \
    F(Float, infillOverlap, 15.0f, 0, true) \
    F(Bool, infillVaseMode, false, 0, true) \
    F(Float, infillSolidSpeed, 70.0f, 0, true) \
    F(Float, infillSparseSpeed, 100.0f, 0, true) \
    F(Float, infillSolidCombineCnt, 1.0f, 0, true) \
    F(Float, infillSparseCombineCnt, 2.0f, 0, true) \
    F(Float, infillMinCombineLayerArea, 500.0f, 0, true) \
    F(Float, infillInsideSolidInterval, 0.0f, 0, true) \
    F(Float, infillInsideSolidCnt, 1.0f, 0, true) \
    F(Bool, supportEnable, true, 0, true) \
    F(Int, supportExtruder, 0, 3, true) \
    F(Bool, supportSeparateIntfc, false, 0, true) \
    F(Float, supportTopIntfcCnt, 3.0f, 0, true) \
    F(Float, supportBottomIntfcCnt, 3.0f, 0, true) \
    F(Float, supportTreeSpeed, 60.0f, 0, true) \
    F(Float, supportTreeSpaceXy, 0.2f, 0, true) \
    F(Float, supportTreeShellCnt, 3.0f, 0, true) \
    F(Bool, supportTreeLiftTravel, true, 0, true) \
    F(Float, supportLineSpeed, 100.0f, 0, true) \
    F(Float, supportLineSpaceXy, 0.35f, 0, true) \
    F(Float, supportLineSpaceZ, 0.2f, 0, true) \
    F(Float, supportLineSpaceRaft, 0.15f, 0, true) \
    F(Float, supportLinePathSpace, 2.0f, 0, true) \
    F(Float, supportLinePathAngle, 45.0f, 0, true) \
    F(Float, supportLineThickness, 65.0f, 0, true) \
    F(Float, supportLineTopSolidCnt, 0.0f, 0, true) \
    F(Bool, supportLineOutline, false, 0, true) \
    F(Bool, raftEnable, false, 0, true) \
    F(Int, raftExtruder, 2, 2, true) \
    F(Float, raftMargin, 5.0f, 0, true) \
    F(Float, raftAboveLift, 0.2f, 0, true) \
    F(Float, raftBottomHeight, 0.4f, 0, true) \
    F(Float, raftBottomPathWidth, 2.0f, 0, true) \
    F(Float, raftBottomDensity, 50.0f, 0, true) \
    F(Float, raftBottomSpeed, 10.0f, 0, true) \
    F(Float, raftMiddleHeight, 0.2f, 0, true) \
    F(Float, raftMiddleCnt, 1.0f, 0, true) \
    F(Float, raftMiddleSpeed, 60.0f, 0, true) \
    F(Float, raftTopHeight, 0.2f, 0, true) \
    F(Float, raftTopCrossAngle, 90.0f, 0, true) \
    F(Float, raftTopCnt, 2.0f, 0, true) \
    F(Float, raftTopSpeed, 60.0f, 0, true) \
    F(Bool, preExtrudeEnable, true, 0, true) \
    F(Float, preExtrudeMargin, 5.0f, 0, true) \
    F(Float, preExtrudeLen, 120.0f, 0, true) \
    F(Float, preExtrudeSpeed, 20.0f, 0, true) \
    F(Bool, wallEnable, false, 0, true) \
    F(Float, wallShellCnt, 2.0f, 0, true) \
    F(Float, wallMargin, 2.5f, 0, true) \
    F(Float, wallSpeed, 60.0f, 0, true) \
    F(Bool, wallExcludeInterior, false, 0, true) \
    F(Bool, brimEnable, false, 0, true) \
    F(Int, brimExtruder, 2, 2, true) \
    F(Float, brimMargin, 5.0f, 0, true) \
    F(Float, brimLayerCnt, 1.0f, 0, true) \
    F(Float, brimSpeed, 60.0f, 0, true) \
    F(Bool, brimExcludeInterior, false, 0, true) \
    F(Float, deceAreaThreshold, 50.0f, 0, true) \
    F(Float, delayAreaThreshold, 0.0f, 0, true) \
    F(Float, delayMaxTime, 1.5f, 0, true) \
    F(Int, fanMode, 3, 5, true) \
    F(Int, fanExtraState, 0, 1, true) \
    F(Float, fanHeight, 0.0f, 0, true) \
    F(PairList, heightTempsR, {}, 0, true) \
    F(PairList, heightTempsL, {}, 0, true) \
    F(Float, voltageX, 100.0f, 0, true) \
    F(Float, voltageY, 100.0f, 0, true) \
    F(Float, voltageZ, 40.0f, 0, true) \
    F(Float, voltageA, 100.0f, 0, true) \
    F(Float, voltageB, 100.0f, 0, true) \
    F(Float, extrusionRatio, 109.0f, 0, true) \
    F(Float, pathWidth, 0.4f, 0, true) \
    F(Float, pathPrecision, 0.1f, 0, true) \
    F(Bool, offsetEnable, false, 0, true) \
    F(Float, offsetOuter, 0.0f, 0, true) \
    F(Float, offsetInner, 0.1f, 0, true) \
    F(FloatList, pauseHeights, {}, 0, true) \
    F(Bool, bridgeEnable, true, 0, true) \
    F(Float, bridgeAreaThreshold, 15.0f, 0, true) \
    F(Float, bridgeSpeed, 80.0f, 0, true)

template <ExpertFieldKind K>
struct ExpertFieldTypeOf;
template <>
struct ExpertFieldTypeOf<ExpertFieldKind::Bool> {
    using type = bool;
};
template <>
struct ExpertFieldTypeOf<ExpertFieldKind::Float> {
    using type = float;
};
template <>
struct ExpertFieldTypeOf<ExpertFieldKind::Int> {
    using type = int;
};
template <>
struct ExpertFieldTypeOf<ExpertFieldKind::FloatList> {
    using type = FloatList;
};
template <>
struct ExpertFieldTypeOf<ExpertFieldKind::PairList> {
    using type = PairList;
};

struct ExpertFieldInfo {
    const char* name;  // also the key in profile files
    ExpertFieldKind kind;
    int maxChoice;  // Int fields: the largest accepted value
    bool inProfile;
};

struct SolutionExpert {
#define MONDREL_EXPERT_FIELD(kind, name, def, max, inProfile) \
    ExpertFieldTypeOf<ExpertFieldKind::kind>::type name = def;
    MONDREL_SOLUTION_EXPERT_FIELDS(MONDREL_EXPERT_FIELD)
#undef MONDREL_EXPERT_FIELD

    // Tokens in field order, single blanks between them: bools 1 or 0, floats with 6 significant
    // digits, lists as their list texts (an empty list leaves two blanks in a row).
    QString toString() const;

    bool operator==(const SolutionExpert& o) const;
    bool operator!=(const SolutionExpert& o) const { return !(*this == o); }
};

constexpr int kSolutionExpertFieldCount = 110;

// Calls visit(info, field...) for every field in order, with the same field of each record.
template <class Visitor, class... Records>
void visitSolutionExpert(Visitor&& visit, Records&... records) {
#define MONDREL_EXPERT_VISIT(kind, name, def, max, inProfile) \
    visit(ExpertFieldInfo{#name, ExpertFieldKind::kind, max, inProfile}, records.name...);
    MONDREL_SOLUTION_EXPERT_FIELDS(MONDREL_EXPERT_VISIT)
#undef MONDREL_EXPERT_VISIT
}

// Strict: exactly 110 pieces, each converting (choices in range, bools as integers, floats finite).
// Fields are stored as they convert, so on false the record may be partly overwritten; parse into
// a copy to keep the old record.
bool parseSolutionExpert(const QString& text, SolutionExpert& out);

// List texts: "%1," per value ("10,20.5,") and "%1,%2;" per row ("5,150;12.5,80;"); never a blank.
QString formatFloatList(const FloatList& list);
QString formatPairList(const PairList& list);
// Strict readers of one token: empty parts are skipped, anything else malformed throws
// std::invalid_argument. list is replaced.
void parseFloatList(QStringView token, FloatList& list);
void parsePairList(QStringView token, PairList& list);
// Lenient readers of profile files: all numbers of the text, or nothing at the first bad number;
// pair rows without exactly two items are skipped.
FloatList loadFloatList(const QString& text);
PairList loadPairList(const QString& text);
