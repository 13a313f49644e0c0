/*
 * Builds the expert parameter tabs from tables and copies values between their widgets and a
 * SolutionExpert record. kGroups places the boxes, kRows describes the fields, and the field's
 * name links a row to its record member in both directions. fromRecord() sets the widgets, whose
 * signals run handlers that adjust ranges and show or hide dependent rows. Those handlers also
 * enable or disable fields, and toRecord() reads that state to decide whether a field counts.
 * Changes are reported through configChanged, and updateForMachine() fits the rows to the current
 * machine.
 */
#include "SliceExpertTab.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "SliceDlgAid.h"
#include "app/LayoutUtil.h"
#include "app/MachineTable.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "ui/edit/TranslateName.h"
#include "ui/edit/VarLayerHeights.h"
#include "ui/main/GraphMgr.h"

namespace {

// A group's number is its position in kGroups, and boxes of the same column are stacked in table
// order.
struct GroupDef {
    int tab;
    bool right;  // column
    TextId title;
};
// Rows and the constants below refer to these positions, so inserting a group in the middle means
// renumbering both. Groups 13, 24 and 28 have no entries in kRows.
constexpr GroupDef kGroups[] = {
    {0, false, 226}, {0, false, 243}, {0, true, 240},  {0, true, 332},  {1, false, 266}, {1, false, 273},
    {1, true, 240},  {2, false, 256}, {2, true, 240},  {2, true, 235},  {2, true, 290},  {3, false, 256},
    {3, false, 387}, {3, false, 306}, {3, true, 388},  {4, false, 256}, {4, false, 311}, {4, true, 312},
    {4, true, 314},  {5, false, 315}, {5, false, 220}, {5, true, 221},  {6, false, 338}, {6, true, 246},
    {6, true, 27},   {7, false, 324}, {7, true, 245},  {8, false, 334}, {8, false, 18},  {8, true, 343}};
constexpr int kGroupCount = sizeof(kGroups) / sizeof(kGroups[0]);
// One title for each of the nine pages, in page order; the constructor and the loops over tabs
// count to the same nine.
constexpr TextId kTabTitles[] = {256, 257, 232, 208, 219, 307, 323, 258, 245};
constexpr int kLayerGroup = 0;
constexpr int kMiddleRaftGroup = 17;
constexpr int kResetTempGroup = 24;
// The engine's parameter file holds platform temperatures up to this.
constexpr double kMaxPlatTemp = 120;

// data is what the record stores, and the position in the array only sets the display order. In
// kStartModes the third item stands for the value 0, so code compares data and not indexes.
struct Item {
    int data;
    TextId text;
};
constexpr Item kYesNo[] = {{1, 402}, {0, 403}};
constexpr Item kLayerModes[] = {{0, 224}, {1, 225}};
constexpr Item kStartModes[] = {{1, 274}, {2, 275}, {0, 276}};
constexpr Item kPatterns[] = {{0, 237}, {1, 238}, {2, 239}};
// Support numbers the extruders 2 right and 3 left, raft and brim 0 right and 1 left.
constexpr Item kSupportExtruders[] = {{0, 247}, {2, 212}, {3, 213}};
// Text 247 stands for 2 here but for 0 in the support list, so values cannot be copied from one
// kind of list to the other.
constexpr Item kRaftExtruders[] = {{2, 247}, {0, 212}, {1, 213}};
constexpr Item kFanModes[] = {{1, 248}, {2, 249}, {3, 250}, {4, 251}, {5, 252}};
constexpr Item kBackFanModes[] = {{0, 248}, {1, 249}};

struct Items {
    const Item* items;
    int count;
};
// Takes the length from the array type, so the count cannot get out of step with the list.
template <int N>
constexpr Items items(const Item (&list)[N]) {
    return {list, N};
}

// Suffixes: "C" the Celsius sign, "D" the degree sign, "L" a blank and the word "Layers".
struct RowDef {
    // Position in kGroups.
    int group;
    TextId label;  // -1: the fixed "X:" or "Y:" of the start point
    // Must be spelled exactly as visitSolutionExpert() names the member, since a name that does
    // not match is silently left out of loading and saving. It also becomes the widget's object
    // name.
    const char* field;
    // Used for number fields only. Several limits are replaced at run time by the machine's, the
    // layer height's or the model's.
    double min, max, step;
    int decimals;
    const char* suffix;
    Items choices;  // none: a number field
    TextId tip;     // 0: none
};
// The null pointer is the mark of a number field; buildRows(), number() and choice() test it.
constexpr Items kNumber{nullptr, 0};

// rows_ is built in this order and shares its indexes. The first three rows must stay the layer
// group's, and row 3 must stay rightTemp, because the code addresses them by index. A number row
// needs a float member in SolutionExpert and a choice row an int or bool one: the member's type
// decides, without a check, to which widget class toRecord() and fromRecord() cast.
constexpr RowDef kRows[] = {
    {0, 223, "varLHeightEnable", 0, 0, 0, 0, "", items(kLayerModes), 0},
    {0, 226, "layerHeight", 0.05, 0.4, 0.01, 2, "mm", kNumber, 555},
    {0, 227, "firstHeight", 0.05, 0.4, 0.01, 2, "mm", kNumber, 556},
    {1, 178, "rightTemp", 0, 255, 5, 0, "C", kNumber, 562},
    {1, 179, "leftTemp", 0, 255, 5, 0, "C", kNumber, 562},
    {1, 180, "platTemp", 0, 120, 5, 0, "C", kNumber, 563},
    {2, 259, "baseSpeed", 10, 200, 10, 0, "mm/s", kNumber, 557},
    {2, 242, "travelSpeed", 10, 200, 10, 0, "mm/s", kNumber, 558},
    {2, 260, "minSpeed", 1, 20, 1, 0, "mm/s", kNumber, 559},
    {2, 261, "firstMaxSpeed", 10, 60, 5, 0, "mm/s", kNumber, 560},
    {2, 262, "firstMaxTravelSpeed", 10, 100, 10, 0, "mm/s", kNumber, 561},
    {3, 333, "retractLen", 0, 20, 0.1, 1, "mm", kNumber, 564},
    {3, 240, "retractSpeed", 10, 100, 5, 0, "mm/s", kNumber, 565},
    {4, 267, "perimeterShellCnt", 1, 10, 1, 0, "", kNumber, 566},
    {4, 268, "perimeterMaxOverlap", 0, 50, 5, 0, "%", kNumber, 567},
    {5, 417, "perimeterStartMode", 0, 0, 0, 0, "", items(kStartModes), 572},
    {5, -1, "perimeterStartClosestX", -10000, 10000, 10, 1, "mm", kNumber, 576},
    {5, -1, "perimeterStartClosestY", -10000, 10000, 10, 1, "mm", kNumber, 577},
    {5, 277, "perimeterAlterableStart", 0, 0, 0, 0, "", items(kYesNo), 578},
    {6, 269, "perimeterOuterSpeed", 10, 100, 5, 0, "%", kNumber, 568},
    {6, 270, "perimeterOuterMaxSpeed", 10, 80, 5, 0, "mm/s", kNumber, 569},
    {6, 271, "perimeterVisibleInnerSpeed", 10, 100, 5, 0, "%", kNumber, 570},
    {6, 272, "perimeterInvisibleInnerSpeed", 10, 100, 5, 0, "%", kNumber, 571},
    {7, 230, "infillTopSolidCnt", 0, 30, 1, 0, "", kNumber, 579},
    {7, 231, "infillBottomSolidCnt", 0, 30, 1, 0, "", kNumber, 580},
    {7, 233, "infillDensity", 0, 100, 5, 0, "%", kNumber, 581},
    {7, 234, "infillPattern", 0, 0, 0, 0, "", items(kPatterns), 582},
    {7, 278, "infillStartAngle", 0, 180, 5, 0, "D", kNumber, 583},
    {7, 279, "infillCrossAngle", 0, 180, 5, 0, "D", kNumber, 584},
    {7, 280, "infillOverlap", 0, 70, 5, 0, "%", kNumber, 585},
    {7, 281, "infillVaseMode", 0, 0, 0, 0, "", items(kYesNo), 586},
    {8, 282, "infillSolidSpeed", 10, 100, 5, 0, "%", kNumber, 587},
    {8, 283, "infillSparseSpeed", 50, 100, 5, 0, "%", kNumber, 588},
    {9, 284, "infillSolidCombineCnt", 1, 4, 1, 0, "L", kNumber, 589},
    {9, 285, "infillSparseCombineCnt", 1, 4, 1, 0, "L", kNumber, 590},
    {9, 286, "infillMinCombineLayerArea", 0, 10000, 100, 0, "mm^2", kNumber, 591},
    {10, 291, "infillInsideSolidInterval", 0, 9999, 10, 0, "", kNumber, 592},
    {10, 292, "infillInsideSolidCnt", 1, 30, 1, 0, "", kNumber, 593},
    {11, 293, "supportEnable", 0, 0, 0, 0, "", items(kYesNo), 594},
    {11, 294, "supportExtruder", 0, 0, 0, 0, "", items(kSupportExtruders), 0},
    {12, 240, "supportTreeSpeed", 30, 100, 5, 0, "%", kNumber, 608},
    {12, 298, "supportTreeSpaceXy", 0.05, 0.5, 0.05, 2, "mm", kNumber, 600},
    {12, 267, "supportTreeShellCnt", 1, 4, 1, 0, "", kNumber, 609},
    {12, 299, "supportTreeLiftTravel", 0, 0, 0, 0, "", items(kYesNo), 610},
    {14, 240, "supportLineSpeed", 50, 100, 5, 0, "%", kNumber, 599},
    {14, 298, "supportLineSpaceXy", 0.05, 1, 0.05, 2, "mm", kNumber, 600},
    {14, 300, "supportLineSpaceZ", 0, 0.5, 0.05, 2, "mm", kNumber, 601},
    {14, 301, "supportLineSpaceRaft", 0, 0.4, 0.05, 2, "mm", kNumber, 602},
    {14, 302, "supportLinePathSpace", 0.8, 10, 0.5, 1, "mm", kNumber, 603},
    {14, 303, "supportLinePathAngle", 0, 180, 5, 0, "D", kNumber, 604},
    {14, 304, "supportLineThickness", 40, 100, 5, 0, "%", kNumber, 605},
    {14, 230, "supportLineTopSolidCnt", 0, 10, 1, 0, "", kNumber, 606},
    {14, 305, "supportLineOutline", 0, 0, 0, 0, "", items(kYesNo), 607},
    {15, 308, "raftEnable", 0, 0, 0, 0, "", items(kYesNo), 611},
    {15, 294, "raftExtruder", 0, 0, 0, 0, "", items(kRaftExtruders), 0},
    {15, 310, "raftMargin", 3, 10, 0.5, 1, "mm", kNumber, 612},
    {15, 300, "raftAboveLift", 0, 0.4, 0.01, 2, "mm", kNumber, 613},
    {16, 226, "raftBottomHeight", 0.2, 0.4, 0.01, 2, "mm", kNumber, 614},
    {16, 264, "raftBottomPathWidth", 1, 4, 0.1, 1, "mm", kNumber, 615},
    {16, 233, "raftBottomDensity", 10, 95, 10, 0, "%", kNumber, 616},
    {16, 240, "raftBottomSpeed", 5, 30, 5, 0, "mm/s", kNumber, 617},
    {17, 226, "raftMiddleHeight", 0.1, 0.4, 0.01, 2, "mm", kNumber, 618},
    {17, 313, "raftMiddleCnt", 1, 3, 1, 0, "", kNumber, 619},
    {17, 240, "raftMiddleSpeed", 20, 80, 10, 0, "mm/s", kNumber, 620},
    {18, 226, "raftTopHeight", 0.1, 0.4, 0.01, 2, "mm", kNumber, 621},
    {18, 279, "raftTopCrossAngle", 0, 180, 5, 0, "D", kNumber, 622},
    {18, 313, "raftTopCnt", 1, 4, 1, 0, "", kNumber, 623},
    {18, 240, "raftTopSpeed", 20, 120, 10, 0, "mm/s", kNumber, 624},
    {19, 316, "preExtrudeEnable", 0, 0, 0, 0, "", items(kYesNo), 634},
    {19, 309, "preExtrudeMargin", 3, 10, 0.5, 1, "mm", kNumber, 635},
    {19, 317, "preExtrudeLen", 50, 200, 10, 0, "mm", kNumber, 636},
    {19, 240, "preExtrudeSpeed", 10, 50, 10, 0, "mm/s", kNumber, 637},
    {20, 318, "wallEnable", 0, 0, 0, 0, "", items(kYesNo), 625},
    {20, 267, "wallShellCnt", 1, 5, 1, 0, "", kNumber, 626},
    {20, 309, "wallMargin", 1, 10, 0.5, 1, "mm", kNumber, 627},
    {20, 240, "wallSpeed", 10, 120, 10, 0, "mm/s", kNumber, 628},
    {20, 319, "wallExcludeInterior", 0, 0, 0, 0, "", items(kYesNo), 0},
    {21, 320, "brimEnable", 0, 0, 0, 0, "", items(kYesNo), 629},
    {21, 294, "brimExtruder", 0, 0, 0, 0, "", items(kRaftExtruders), 0},
    {21, 310, "brimMargin", 1, 10, 0.5, 1, "mm", kNumber, 630},
    {21, 321, "brimLayerCnt", 1, 5, 1, 0, "", kNumber, 631},
    {21, 240, "brimSpeed", 10, 120, 10, 0, "mm/s", kNumber, 632},
    {21, 322, "brimExcludeInterior", 0, 0, 0, 0, "", items(kYesNo), 633},
    {22, 339, "deceAreaThreshold", 25, 500, 5, 0, "mm^2", kNumber, 645},
    {22, 340, "delayAreaThreshold", 0, 300, 5, 0, "mm^2", kNumber, 646},
    {22, 341, "delayMaxTime", 1, 6, 1, 1, "s", kNumber, 647},
    {23, 330, "fanMode", 0, 0, 0, 0, "", items(kFanModes), 642},
    {23, 253, "fanHeight", 0, 300, 1, 2, "mm", kNumber, 643},
    {23, 331, "fanExtraState", 0, 0, 0, 0, "", items(kBackFanModes), 644},
    {25, 325, "voltageX", 80, 127, 5, 0, "", kNumber, 638},
    {25, 326, "voltageY", 80, 127, 5, 0, "", kNumber, 638},
    {25, 327, "voltageZ", 20, 100, 5, 0, "", kNumber, 638},
    {25, 328, "voltageA", 60, 120, 5, 0, "", kNumber, 638},
    {25, 329, "voltageB", 60, 120, 5, 0, "", kNumber, 638},
    {26, 263, "extrusionRatio", 80, 125, 1, 0, "%", kNumber, 639},
    {26, 264, "pathWidth", 0.35, 0.45, 0.01, 2, "mm", kNumber, 640},
    {26, 265, "pathPrecision", 0.05, 0.3, 0.01, 2, "mm", kNumber, 641},
    {27, 335, "offsetEnable", 0, 0, 0, 0, "", items(kYesNo), 650},
    {27, 336, "offsetOuter", -1, 1, 0.01, 2, "mm", kNumber, 651},
    {27, 337, "offsetInner", -1, 1, 0.01, 2, "mm", kNumber, 652},
    {29, 344, "bridgeEnable", 0, 0, 0, 0, "", items(kYesNo), 677},
    {29, 345, "bridgeAreaThreshold", 5, 500, 5, 0, "mm^2", kNumber, 678},
    {29, 240, "bridgeSpeed", 50, 100, 5, 0, "%", kNumber, 679},
};

// Fields taken from their widget only while it is enabled (or when asked to); otherwise slicing
// gets the value that leaves the feature out.
struct Neutral {
    // Field name as in kRows.
    const char* field;
    double value;
};
// Being listed here is what makes a field depend on its enabled state; a field that is not listed
// is read even while disabled. With the left extruder unused, for example, leftTemp is disabled
// and slicing gets 0.
constexpr Neutral kNeutrals[] = {
    {"rightTemp", 0},        {"leftTemp", 0},          {"platTemp", 0},        {"perimeterStartClosestX", -10000},
    {"perimeterStartClosestY", -100}, {"perimeterAlterableStart", 1}, {"infillStartAngle", 45},
    {"infillCrossAngle", 90}, {"supportExtruder", 0},   {"raftExtruder", 2},    {"brimExtruder", 2},
    {"fanMode", 1},          {"fanHeight", 0},         {"fanExtraState", 0},   {"voltageA", 20},
    {"voltageB", 20}};

// Null means that the field has no neutral value and is read from its widget in every case.
const Neutral* neutralOf(const char* field) {
    for (const Neutral& n : kNeutrals)
        if (std::strcmp(n.field, field) == 0) return &n;
    return nullptr;
}

const MachineDef& machine() { return *UiStateMgr::instance().machine(); }

// Only a suffix that equals a code as a whole is replaced, so "mm" and "%" pass through unchanged.
QString suffixText(const char* code) {
    if (std::strcmp(code, "C") == 0) return UiTextTable::text(0);
    if (std::strcmp(code, "D") == 0) return UiTextTable::text(2);
    if (std::strcmp(code, "L") == 0) return QLatin1Char(' ') + UiTextTable::text(287);
    return QString::fromLatin1(code);
}

QString tipText(const RowDef& row) {
    if (row.tip == 623) return UiTextTable::text(623).arg(QStringLiteral("110") + UiTextTable::text(0));
    // Index 7 of the name is the axis letter, so a row with this tip must have a name built like
    // "voltageX".
    if (row.tip == 638) return UiTextTable::text(638).arg(QChar::fromLatin1(row.field[7]));  // "voltageX"
    return row.tip ? UiTextTable::text(row.tip) : QString();
}

// Selects the item of value, or else the item of fallback (a stored value no item offers).
void selectData(QComboBox& list, int value, int fallback) {
    // findData() gives -1 for no match, so the list ends without a selection if the fallback is
    // missing too.
    const int index = list.findData(value);
    list.setCurrentIndex(index >= 0 ? index : list.findData(fallback));
}

// Looks the name up in a default-constructed record, so the defaults are kept in SolutionExpert
// alone. A float member or an unknown name gives 0.
int defaultChoice(const char* field) {
    int value = 0;
    const SolutionExpert defaults;
    visitSolutionExpert(
        [&](const ExpertFieldInfo& info, const auto& v) {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, int> ||
                          std::is_same_v<std::decay_t<decltype(v)>, bool>)
                if (std::strcmp(info.name, field) == 0) value = static_cast<int>(v);
        },
        defaults);
    return value;
}

// Reads the numbers from the item data and not from the formatted text, so rounding for display
// does not reach the record.
PairList readPairs(const QComboBox& list) {
    PairList pairs;
    for (int i = 0; i < list.count(); ++i) {
        const QVariantList data = list.itemData(i).toList();
        pairs.append({data.value(0).toFloat(), data.value(1).toFloat()});
    }
    return pairs;
}

FloatList readFloats(const QComboBox& list) {
    FloatList values;
    for (int i = 0; i < list.count(); ++i) values.append(list.itemData(i).toFloat());
    return values;
}

}  // namespace

// The steps depend on each other: the handlers look rows up by name and throw for a missing one,
// so rows come first and connections after them. The first items added to a combo box also change
// its index, which no handler should see yet. The last three calls bring buttons, rows and ranges
// in line with the initial values.
SliceExpertTab::SliceExpertTab() : heightTempDlg_(this), pauseDlg_(this) {
    buildRows();
    for (int tab = 0; tab < 9; ++tab) addTab(new QWidget, QString());
    createLayout();
    retranslate();
    createConnections();
    editLayers_.setEnabled(choiceValue("varLHeightEnable") != 0);
    onFanModeChanged();
    onMachineIdChanged();
}

void SliceExpertTab::buildRows() {
    for (const RowDef& def : kRows) {
        // Labels and fields start without a parent; createLayout() puts them into the boxes, which
        // then own them.
        Row row{new QLabel, nullptr};
        if (def.choices.items) {
            auto* combo = new QComboBox;
            // The texts stay empty here and are filled in by retranslate(), which can then run
            // again for another language.
            for (int i = 0; i < def.choices.count; ++i) combo->addItem(QString(), def.choices.items[i].data);
            row.field = combo;
        } else {
            auto* spin = new QDoubleSpinBox;
            spin->setSuffix(suffixText(def.suffix));
            spin->setDecimals(def.decimals);
            spin->setSingleStep(def.step);
            // Comes after setDecimals() because Qt rounds the limits to the decimals. It also
            // pulls the initial 0 into the range: baseSpeed starts at 10.
            spin->setRange(def.min, def.max);
            row.field = spin;
        }
        row.field->setObjectName(QLatin1String(def.field));
        // Index 21 of "perimeterStartClosestX" is its last letter, the axis.
        if (def.label == -1) row.label->setText(def.field[21] == 'X' ? QStringLiteral("X:") : QStringLiteral("Y:"));
        rows_.push_back(row);
    }
    // Qt's default policy fixes the width at the first showing. These lists must follow their
    // texts when the language changes, as showEvent() takes widths from them.
    for (const char* field : {"perimeterStartMode", "fanMode", "fanExtraState"})
        choice(field).setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

void SliceExpertTab::createLayout() {
    // Two columns for each page, left before right.
    std::vector<QBoxLayout*> columns;
    for (int tab = 0; tab < 9; ++tab) {
        auto* page = new QHBoxLayout(widget(tab));
        for (int c = 0; c < 2; ++c) {
            columns.push_back(new QVBoxLayout);
            page->addLayout(columns.back());
        }
    }
    for (int g = 0; g < kGroupCount; ++g) {
        auto* box = new QGroupBox;
        groups_.push_back(box);
        // Group 17 on tab 4, right column, goes to column 2 * 4 + 1 = 9. The highest index is 17,
        // the right column of tab 8.
        columns[2 * kGroups[g].tab + (kGroups[g].right ? 1 : 0)]->addWidget(box);
        if (g == kLayerGroup) {
            auto* grid = new QGridLayout(box);
            for (int r = 0; r < 3; ++r) {
                grid->addWidget(rows_[r].label, r, 0);
                grid->addWidget(rows_[r].field, r, 1);
            }
            grid->addWidget(&editLayers_, 3, 0, 1, 2);
            // The grid already holds this group's rows, so the general layout below must not add
            // them again.
            continue;
        }
        auto* layout = new QVBoxLayout(box);
        for (std::size_t r = 0; r < rows_.size(); ++r)
            if (kRows[r].group == g) layout->addLayout(newPairLayout(rows_[r].label, rows_[r].field, QBoxLayout::LeftToRight));
        if (g == kSolubleGroup) layout->addLayout(newPairLayout(&soluble_, &adapt_, QBoxLayout::LeftToRight));
        // The list gets the stretch, so it takes the spare width while label and button keep
        // theirs.
        const auto listRow = [layout](QLabel& label, QComboBox& list, QPushButton& edit) {
            auto* line = new QHBoxLayout;
            line->addWidget(&label);
            line->addWidget(&list, 1);
            line->addWidget(&edit);
            layout->addLayout(line);
        };
        if (g == kResetTempGroup) {
            listRow(tempsRLabel_, tempsR_, editTempsR_);
            listRow(tempsLLabel_, tempsL_, editTempsL_);
        }
        if (g == kPauseGroup) listRow(pauseLabel_, pauses_, editPause_);
    }
    // The stretch at the end keeps the boxes at the top when a column is shorter than the page.
    for (QBoxLayout* column : columns) column->addStretch(1);
    tabBar()->setUsesScrollButtons(false);
}

// Runs from the constructor and at each language change. It replaces texts and leaves items,
// selections and values in place, so unsaved settings survive a change of language.
void SliceExpertTab::retranslate() {
    for (int tab = 0; tab < 9; ++tab) setTabText(tab, UiTextTable::text(kTabTitles[tab]));
    for (int g = 0; g < kGroupCount; ++g)
        static_cast<QGroupBox*>(groups_[g])
            ->setTitle(g == kMiddleRaftGroup ? UiTextTable::textWithColon(kGroups[g].title)
                                             : UiTextTable::text(kGroups[g].title));
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const RowDef& def = kRows[r];
        if (def.label != -1) rows_[r].label->setText(UiTextTable::textWithColon(def.label));
        // Position i in the list is position i in the row's choices, as buildRows() added them.
        if (auto* combo = qobject_cast<QComboBox*>(rows_[r].field))
            for (int i = 0; i < def.choices.count; ++i) combo->setItemText(i, UiTextTable::text(def.choices.items[i].text));
        const QString tip = tipText(def);
        rows_[r].label->setToolTip(tip);
        rows_[r].field->setToolTip(tip);
    }
    // This suffix contains a word and so has to be set again for the new language.
    for (const char* field : {"infillSolidCombineCnt", "infillSparseCombineCnt"}) number(field).setSuffix(suffixText("L"));
    QComboBox& mode = choice("varLHeightEnable");
    mode.setItemData(0, UiTextTable::text(671), Qt::ToolTipRole);
    mode.setItemData(1, UiTextTable::text(672), Qt::ToolTipRole);
    QComboBox& start = choice("perimeterStartMode");
    for (int i = 0; i < 3; ++i) start.setItemData(i, UiTextTable::text(573 + i), Qt::ToolTipRole);
    editLayers_.setText(UiTextTable::text(139));
    adapt_.setText(UiTextTable::text(140));
    soluble_.setToolTip(UiTextTable::text(595));
    adapt_.setToolTip(UiTextTable::text(595));
    pauseLabel_.setText(UiTextTable::textWithColon(342));
    tempsRLabel_.setText(UiTextTable::textWithColon(212));
    tempsLLabel_.setText(UiTextTable::textWithColon(213));
    for (QWidget* w : std::initializer_list<QWidget*>{&pauseLabel_, &pauses_}) w->setToolTip(UiTextTable::text(648));
    for (QWidget* w : std::initializer_list<QWidget*>{&tempsRLabel_, &tempsR_, &tempsLLabel_, &tempsL_})
        w->setToolTip(UiTextTable::text(653));
    for (QPushButton* edit : {&editPause_, &editTempsR_, &editTempsL_}) edit->setText(UiTextTable::text(149));
    editPause_.setToolTip(UiTextTable::text(649));
    editTempsR_.setToolTip(UiTextTable::text(654));
    editTempsL_.setToolTip(UiTextTable::text(654));
    rows_[3].label->setText(UiTextTable::textWithColon(178));
    // The new texts may need other widths; showEvent() measures them at the next showing.
    widthsPending_ = true;
}

// Each field must report its change through configChanged. Handlers that emit it themselves are
// connected alone, while those for varLHeightEnable and infillPattern do not and need the second
// connection. A new handler has to follow one of the two ways.
void SliceExpertTab::createConnections() {
    const auto indexChanged = qOverload<int>(&QComboBox::currentIndexChanged);
    const auto valueChanged = qOverload<double>(&QDoubleSpinBox::valueChanged);
    // Changing one of these can alter which extruders are in use, and with that which temperature
    // and voltage rows are shown.
    const char* const extruderChoices[] = {"supportEnable", "supportExtruder", "raftEnable", "raftExtruder",
                                           "wallEnable",    "brimEnable",      "brimExtruder"};
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const char* field = kRows[r].field;
        const auto is = [field](const char* name) { return std::strcmp(field, name) == 0; };
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(rows_[r].field)) {
            if (is("layerHeight")) connect(spin, valueChanged, this, &SliceExpertTab::onLayerHeightChanged);
            else connect(spin, valueChanged, this, &SliceExpertTab::configChanged);
            continue;
        }
        auto* combo = static_cast<QComboBox*>(rows_[r].field);
        if (is("varLHeightEnable")) {
            connect(combo, indexChanged, this, &SliceExpertTab::onLayerHeightModeChanged);
            connect(combo, indexChanged, this, &SliceExpertTab::configChanged);
        } else if (is("perimeterStartMode")) {
            connect(combo, indexChanged, this, &SliceExpertTab::onPerimeterStartModeChanged);
        } else if (is("infillPattern")) {
            connect(combo, indexChanged, this, &SliceExpertTab::onInfillPatternChanged);
            connect(combo, indexChanged, this, &SliceExpertTab::configChanged);
        } else if (is("infillVaseMode")) {
            connect(combo, indexChanged, this, &SliceExpertTab::onVaseModeChanged);
        } else if (is("fanMode")) {
            connect(combo, indexChanged, this, &SliceExpertTab::onFanModeChanged);
        } else if (std::any_of(std::begin(extruderChoices), std::end(extruderChoices), is)) {
            connect(combo, indexChanged, this, &SliceExpertTab::onExtruderUseChanged);
        } else {
            connect(combo, indexChanged, this, &SliceExpertTab::configChanged);
        }
    }
    connect(&editLayers_, &QPushButton::clicked, this, &SliceExpertTab::onEditVariableLayerHeight);
    connect(&adapt_, &QPushButton::clicked, this, &SliceExpertTab::onAdaptSolubleSupport);
    connect(&editPause_, &QPushButton::clicked, this, &SliceExpertTab::onEditPause);
    connect(&editTempsR_, &QPushButton::clicked, this, &SliceExpertTab::onEditHeightTemp);
    connect(&editTempsL_, &QPushButton::clicked, this, &SliceExpertTab::onEditHeightTemp);
    connect(&GraphMgr::instance(), &GraphMgr::projStateUpdated, this, &SliceExpertTab::onModelSizeChanged);
    connect(&UiStateMgr::instance(), &UiStateMgr::machineIdChanged, this, &SliceExpertTab::onMachineIdChanged);
}

// Finds the spin box by its field name. A misspelled name or that of a choice field throws at the
// call, so a bad cast cannot happen.
QDoubleSpinBox& SliceExpertTab::number(const char* field) const {
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (!kRows[r].choices.items && std::strcmp(kRows[r].field, field) == 0)
            return *static_cast<QDoubleSpinBox*>(rows_[r].field);
    throw std::invalid_argument(std::string("no number field ") + field);
}

QComboBox& SliceExpertTab::choice(const char* field) const {
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (kRows[r].choices.items && std::strcmp(kRows[r].field, field) == 0)
            return *static_cast<QComboBox*>(rows_[r].field);
    throw std::invalid_argument(std::string("no choice field ") + field);
}

// Compares addresses, so it works only for fields built from kRows; showRow() therefore cannot be
// used for the lists with an Edit button.
QLabel& SliceExpertTab::labelOf(const QWidget& field) const {
    for (const Row& row : rows_)
        if (row.field == &field) return *row.label;
    throw std::invalid_argument("not a row's field");
}

// Gives the stored value, not the index. Without a selection the empty data converts to 0.
int SliceExpertTab::choiceValue(const char* field) const { return choice(field).currentData().toInt(); }

// Returns null instead of throwing, because the record also has members without a row, such as the
// height and pause lists.
QWidget* SliceExpertTab::fieldWidget(const char* field) const {
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (std::strcmp(kRows[r].field, field) == 0) return rows_[r].field;
    return nullptr;
}

// The flags settle what happens to a disabled field that has a neutral value. Saving (false,
// false) keeps what the record held, a new profile (true, false) takes the widget's value, and
// slicing (false, true) writes the neutral value. Fields without a neutral value are written each
// time.
void SliceExpertTab::toRecord(SolutionExpert& record, bool includeDisabled, bool clearDisabled) const {
    visitSolutionExpert(
        [&](const ExpertFieldInfo& info, auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, PairList>) {
                if (std::strcmp(info.name, "varZHeights") == 0) {
                    // Cleared before the test, so that slicing with one fixed layer height gets an
                    // empty table. In the other cases the table comes from loadHeightTable(), as
                    // no widget of this tab holds it.
                    value.clear();
                    if (!editLayers_.isEnabled() && clearDisabled) return;
                    FloatPairs table;
                    loadHeightTable(table);
                    for (const auto& pair : table) value.append({pair.first, pair.second});
                    return;
                }
                const QComboBox& list = std::strcmp(info.name, "heightTempsL") == 0 ? tempsL_ : tempsR_;
                // A disabled temperature list leaves the record's list as it was, whatever the
                // flags say.
                if (list.isEnabled()) value = readPairs(list);
            } else if constexpr (std::is_same_v<T, FloatList>) {
                // The pause list has no entry in kNeutrals, so the three cases are spelled out
                // here; its neutral value is the empty list.
                if (includeDisabled || pauses_.isEnabled()) value = readFloats(pauses_);
                else if (clearDisabled) value.clear();
            } else {
                const QWidget* widget = fieldWidget(info.name);
                if (!widget) return;  // the support interface fields have no widget
                const Neutral* neutral = neutralOf(info.name);
                // Tests enabled and not visible: fields on a page that is not in front are
                // invisible too, yet they count.
                if (neutral && !includeDisabled && !widget->isEnabled()) {
                    if (clearDisabled) value = static_cast<T>(neutral->value);
                    return;
                }
                if constexpr (std::is_same_v<T, float>)
                    value = static_cast<float>(static_cast<const QDoubleSpinBox*>(widget)->value());
                else value = static_cast<T>(static_cast<const QComboBox*>(widget)->currentData().toInt());
            }
        },
        record);
}

void SliceExpertTab::fromRecord(const SolutionExpert& record) {
    // Set before any widget changes, because onVaseModeChanged() may run during the load. When the
    // record turns vase mode off, the handler then puts back this record's count and not that of
    // the profile loaded before.
    topLayersBeforeVase_ = record.infillTopSolidCnt;
    selectData(choice("varLHeightEnable"), record.varLHeightEnable, defaultChoice("varLHeightEnable"));
    // The layer height goes first because its handler sets the lowest first height and the highest
    // combine counts. Going from 0.3 to 0.1 mm with a first height of 0.2, the opposite order
    // would raise 0.2 to the old minimum of 0.3 and leave it there.
    number("layerHeight").setValue(record.layerHeight);
    number("firstHeight").setValue(record.firstHeight);
    FloatPairs table;
    for (const auto& pair : record.varZHeights) table.emplace_back(pair.first, pair.second);
    // No widget here shows the table and could signal a change, so the return value has to do it.
    if (storeHeightTable(table)) emit configChanged();
    visitSolutionExpert(
        [&](const ExpertFieldInfo& info, const auto& value) {
            using T = std::decay_t<decltype(value)>;
            QWidget* widget = fieldWidget(info.name);
            // Lists have no row and are skipped here; they are handled before and after this
            // visit. For numbers, setValue() silently cuts a value to the field's range, so a
            // temperature above the machine's maximum is shown, and later saved, as that maximum.
            if (!widget) return;
            if constexpr (std::is_same_v<T, float>)
                static_cast<QDoubleSpinBox*>(widget)->setValue(value);
            else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int>)
                selectData(*static_cast<QComboBox*>(widget), static_cast<int>(value), defaultChoice(info.name));
        },
        record);
    QVector<QPointF> right, left;
    for (const auto& pair : record.heightTempsR) right.append({pair.first, pair.second});
    for (const auto& pair : record.heightTempsL) left.append({pair.first, pair.second});
    fillHeightTemps(tempsR_, right);
    fillHeightTemps(tempsL_, left);
    QVector<double> pauses;
    for (const float height : record.pauseHeights) pauses.append(height);
    fillPauses(pauses);
}

// Replaces the whole list. Only a different number of points is reported here, so a caller that
// changes values while keeping the number, such as 200 to 210 degrees in one point, has to emit
// configChanged itself.
void SliceExpertTab::fillHeightTemps(QComboBox& list, const QVector<QPointF>& points) {
    if (list.count() != points.size()) emit configChanged();
    list.clear();
    // readPairs() expects exactly this data: two floats, in the order x and y of the point.
    for (const QPointF& p : points)
        list.addItem(HeightTempDlg::formatItem(p), QVariantList{static_cast<float>(p.x()), static_cast<float>(p.y())});
}

// Works like fillHeightTemps(): a different count is reported, changed heights are left to the
// caller. Each item keeps its height as a float for readFloats().
void SliceExpertTab::fillPauses(const QVector<double>& heights) {
    if (pauses_.count() != heights.size()) emit configChanged();
    pauses_.clear();
    for (const double height : heights) pauses_.addItem(PauseEditDlg::formatItem(height), static_cast<float>(height));
}

void SliceExpertTab::onEditPause() {
    QVector<double> heights;
    for (const float h : readFloats(pauses_)) heights.append(h);
    // When the editor returns false, the list stays as it was and nothing is reported.
    if (!pauseDlg_.editHeights(heights)) return;
    fillPauses(heights);
    emit configChanged();
}

void SliceExpertTab::onEditHeightTemp() {
    // One slot serves both Edit buttons and sender() tells them apart, so it must run through
    // their signals; a plain call would edit the right list.
    const bool left = sender() == &editTempsL_;
    QComboBox& list = left ? tempsL_ : tempsR_;
    QVector<QPointF> points;
    for (const auto& pair : readPairs(list)) points.append({pair.first, pair.second});
    if (!heightTempDlg_.editHeightTemps(points)) return;
    fillHeightTemps(list, points);
    emit configChanged();
}

// The slicing dialog listens for the change to mode 3, hides itself and comes back when the mode
// returns to 0.
void SliceExpertTab::onEditVariableLayerHeight() { UiStateMgr::instance().setUiMode(3, this); }

// Takes shown and enable separately because they serve different ends: shown is for the user,
// while enable decides in toRecord() whether the value counts.
void SliceExpertTab::showRow(QWidget& field, bool shown, bool enable) {
    field.setVisible(shown);
    labelOf(field).setVisible(shown);
    field.setEnabled(enable);
}

// Starts with the extruders the models use and adds those of supports, raft and brim where these
// are switched on.
void SliceExpertTab::usedExtruders(bool& right, bool& left) const {
    GraphMgr::instance().usedExtruders(&right, &left);
    // Supports count only if the scene has some; the setting alone does not put an extruder to
    // use.
    const bool supports = choiceValue("supportEnable") != 0 && GraphMgr::instance().totalSupportCount() != 0;
    const bool raft = choiceValue("raftEnable") != 0;
    const bool brim = choiceValue("brimEnable") != 0;
    // -1 equals no extruder number, so a feature that is off adds nothing. A raft with value 1
    // adds the left extruder, while value 2 adds neither.
    const int raftOn = raft ? choiceValue("raftExtruder") : -1;
    const int brimOn = brim ? choiceValue("brimExtruder") : -1;
    const int supportOn = supports ? choiceValue("supportExtruder") : -1;
    right = right || raftOn == 0 || supportOn == 2 || brimOn == 0;
    left = left || raftOn == 1 || supportOn == 3 || brimOn == 1;
}

void SliceExpertTab::onExtruderUseChanged() {
    // A machine with one extruder keeps right in use and left not, whatever the choice lists hold.
    bool right = true, left = false;
    if (machine().dualExtruder) usedExtruders(right, left);
    showRow(number("rightTemp"), right, right);
    showRow(number("leftTemp"), left, left);
    // Labels, lists and buttons here are not rows of kRows, so they are shown one by one; enabling
    // the lists below is what makes toRecord() read them.
    for (QWidget* w : std::initializer_list<QWidget*>{&tempsRLabel_, &tempsR_, &editTempsR_}) w->setVisible(right);
    for (QWidget* w : std::initializer_list<QWidget*>{&tempsLLabel_, &tempsL_, &editTempsL_}) w->setVisible(left);
    tempsR_.setEnabled(right);
    tempsL_.setEnabled(left);
    showRow(number("voltageA"), right, right);
    showRow(number("voltageB"), left, left);
    emit configChanged();
}

void SliceExpertTab::onFanModeChanged() {
    // Only mode 4 uses the height; in the other modes the row is disabled and slicing gets fan
    // height 0.
    const bool atHeight = choiceValue("fanMode") == 4;
    showRow(number("fanHeight"), atHeight, atHeight);
    adjustSize();
    emit configChanged();
}

// Pattern 0 uses both angles, pattern 2 only the start angle and pattern 1 neither. The hidden
// angles are disabled, so slicing gets 45 for the start and 90 for the cross angle.
void SliceExpertTab::onInfillPatternChanged() {
    const int pattern = choiceValue("infillPattern");
    showRow(number("infillStartAngle"), pattern != 1, pattern != 1);
    showRow(number("infillCrossAngle"), pattern == 0, pattern == 0);
}

void SliceExpertTab::onLayerHeightModeChanged() { editLayers_.setEnabled(choiceValue("varLHeightEnable") != 0); }

void SliceExpertTab::onLayerHeightChanged() {
    // Layers may be combined up to 0.4 mm together, and never more than 4. A layer of 0.15 mm
    // gives 2.67, cut to 2; 0.05 mm gives 8, limited to 4. The field's minimum of 0.05 keeps the
    // division away from zero.
    const double layer = number("layerHeight").value();
    // The epsilon as the single-precision 0.00001 it was written as: 0.1 mm still gives 4 layers.
    const int layers = static_cast<int>(0.4 / layer + static_cast<double>(0.00001f));
    for (const char* field : {"infillSolidCombineCnt", "infillSparseCombineCnt"})
        number(field).setMaximum(std::min(layers, 4));
    // The first layer may not be thinner than the others: raising the layer height to 0.3 lifts a
    // first height of 0.2 to 0.3.
    number("firstHeight").setMinimum(layer);
    emit configChanged();
}

// Sets limits only; which rows are shown is left to updateForMachine(). A value above a lowered
// maximum is cut at once, so the limits have to be in place before a profile is loaded.
void SliceExpertTab::onMachineIdChanged() {
    const MachineDef& m = machine();
    // The smaller limit wins: a machine that allows 130 still gets 120 and one that allows 100
    // gets 100.
    number("platTemp").setMaximum(std::min(kMaxPlatTemp, static_cast<double>(m.maxPlatTemp)));
    number("rightTemp").setMaximum(m.maxExtruderTemp);
    number("leftTemp").setMaximum(m.maxExtruderTemp);
    number("baseSpeed").setMaximum(m.maxBaseSpeed);
    number("travelSpeed").setMaximum(m.maxTravelSpeed);
    for (const char* field : {"raftTopSpeed", "wallSpeed", "brimSpeed"}) number(field).setMaximum(m.maxAdditionSpeed);
}

void SliceExpertTab::onModelSizeChanged() {
    const GraphMgr& graph = GraphMgr::instance();
    // An empty scene has no height to go by, so the last maximum stays.
    if (graph.modelCount() == 0) return;
    float min[3], max[3];
    graph.sceneBoundingBox(min, max, true);
    // The fan cannot be set to start above the top of the models. The 0 guards against a negative
    // maximum when the top lies below the platform.
    number("fanHeight").setMaximum(std::max(0.0f, max[2]));
}

void SliceExpertTab::onPerimeterStartModeChanged() {
    const int mode = choiceValue("perimeterStartMode");
    // Mode 0 needs no point, so the coordinates are disabled and their neutral values go to the
    // slice; modes 1 and 2 show them.
    showRow(number("perimeterStartClosestX"), mode != 0, mode != 0);
    showRow(number("perimeterStartClosestY"), mode != 0, mode != 0);
    QComboBox& alterable = choice("perimeterAlterableStart");
    alterable.setVisible(mode == 1);
    labelOf(alterable).setVisible(mode == 1);
    emit configChanged();
}

// Switching vase mode on sets the top layers to 0. Switching it off brings back the count of the
// last loaded record, for instance 4; if that was 0, the field is left alone.
void SliceExpertTab::onVaseModeChanged() {
    QDoubleSpinBox& top = number("infillTopSolidCnt");
    if (choiceValue("infillVaseMode") != 0) top.setValue(0);
    else if (topLayersBeforeVase_ != 0) top.setValue(topLayersBeforeVase_);
    emit configChanged();
}

void SliceExpertTab::onAdaptSolubleSupport() {
    // Without soluble materials for this machine there is nothing to adapt to.
    if (soluble_.currentIndex() < 0) return;
    const DissolubleSupport& s = MachineTable::dissoluble(UiStateMgr::instance().machineId(), soluble_.currentData().toInt());
    // The names must be number rows, or number() throws. setValue() cuts each value to its row's
    // range and reports a change through the usual signals, so nothing has to be emitted here.
    const std::pair<const char*, float> values[] = {
        {"supportLineSpeed", s.supportLineSpeed},         {"supportLineSpaceXy", s.supportLineSpaceXy},
        {"supportLineSpaceZ", s.supportLineSpaceZ},       {"supportLineSpaceRaft", s.supportLineSpaceRaft},
        {"supportLinePathSpace", s.supportLinePathSpace}, {"supportLinePathAngle", s.supportLinePathAngle},
        {"supportLineThickness", s.supportLineThickness}, {"supportLineTopSolidCnt", s.supportLineTopSolidCnt}};
    for (const auto& [field, value] : values) number(field).setValue(value);
    // The outline is a choice row and so cannot go through the loop above.
    selectData(choice("supportLineOutline"), s.supportLineOutline, 0);
}

// Shows and enables what the current machine can do, and fills the list of soluble materials. The
// dialog calls it after loading a profile; hiding a row does not change its value, so the loaded
// setting is still there for saving.
void SliceExpertTab::updateForMachine() {
    const MachineDef& m = machine();
    // The extruder can be chosen only with two extruders that do not print together; otherwise
    // these rows are disabled and slicing gets their neutral values.
    const bool choose = m.dualExtruder && !isDualExtruderPrint();
    showRow(number("platTemp"), m.heatedPlatform, m.heatedPlatform);
    // Row 3 is rightTemp. A machine with a single extruder has no right or left, so the label
    // changes to text 177.
    rows_[3].label->setText(UiTextTable::textWithColon(m.dualExtruder ? 178 : 177));
    tempsRLabel_.setText(UiTextTable::textWithColon(m.dualExtruder ? 212 : 211));
    for (const char* field : {"supportExtruder", "raftExtruder", "brimExtruder"}) showRow(choice(field), choose, choose);
    groups_[kSolubleGroup]->setVisible(m.dualExtruder);
    // Emptied first, as the method runs again for each machine. With no materials the index stays
    // -1, which onAdaptSolubleSupport() tests.
    soluble_.clear();
    for (const DissolubleDef& d : MachineTable::machine(m.id).dissolubles)
        soluble_.addItem(translateName("material", MachineTable::material(d.materialId).name), d.materialId);
    groups_[kFanGroup]->setVisible(m.coolingFan || m.backFan);
    showRow(choice("fanMode"), m.coolingFan, m.coolingFan);
    number("fanHeight").setEnabled(m.coolingFan);
    showRow(choice("fanExtraState"), m.backFan, m.backFan);
    groups_[kPauseGroup]->setVisible(m.pauseAtHeights);
    // Disabling the list keeps its pauses in the stored profile, while toRecord() leaves them out
    // of a slice on a machine that cannot pause.
    pauses_.setEnabled(m.pauseAtHeights);
    // Called directly, because a change of machine alters the extruders in use without any choice
    // list changing. It also emits configChanged, so callers set the Save button afterwards.
    onExtruderUseChanged();
}

void SliceExpertTab::showEvent(QShowEvent* event) {
    if (widthsPending_) {
        QComboBox& start = choice("perimeterStartMode");
        // The size hint follows the translated texts, so it is taken here and not in the
        // constructor; the two coordinate fields get the width of the list above them.
        const int width = start.sizeHint().width();
        for (QWidget* w : std::initializer_list<QWidget*>{&start, &number("perimeterStartClosestX"),
                                                          &number("perimeterStartClosestY")})
            w->setFixedWidth(width);
        // The null pointer ends the array, as no length is passed.
        QLabel* const labels[] = {&pauseLabel_, &tempsRLabel_, &tempsLLabel_, nullptr};
        setSameLabelWidth(labels);
        QWidget* const fans[] = {&choice("fanMode"), &choice("fanExtraState"), nullptr};
        setSameWidth(fans);
        widthsPending_ = false;
    }
    QTabWidget::showEvent(event);
}

void SliceExpertTab::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QTabWidget::changeEvent(event);
}
