/*
 * Shows a machine's drawing as a style sheet picture and lays six image buttons over it. drawingOf
 * maps a machine id to a picture name and a geometry group, and applyMachineStyle uses the group
 * and the font size level to look up the widget size and button places. It runs once at
 * construction and again on new printer information or a new font size. The jog type, 0 to 5, is
 * the common index of the tables, the buttons and the emitted signals, so their orders must stay
 * the same.
 */
#include "CtrlJogImgWgt.h"

#include <QPainter>
#include <QStyleOption>

#include "ComDatMgr.h"
#include "app/UiStateMgr.h"
#include "ui/main/ImgPushBtn.h"
#include "ui/main/pictures/Pictures.h"

namespace {
// Each stem names the normal picture; the constructor appends "Press" and "Hover" for the other
// two states.
const char* const kStems[6] = {":/ctrl-xInc", ":/ctrl-xDec", ":/ctrl-yInc", ":/ctrl-yDec", ":/ctrl-zInc", ":/ctrl-zDec"};

// Button sizes by level, in jog type order.
const QSize kSizes[3][6] = {
    {{39, 39}, {39, 39}, {24, 56}, {29, 55}, {35, 49}, {35, 51}},
    {{59, 59}, {59, 59}, {36, 84}, {39, 83}, {53, 74}, {53, 77}},
    {{78, 78}, {78, 78}, {48, 112}, {58, 110}, {70, 98}, {70, 102}},
};

// The layout of one drawing at one level. The button positions are in pixels of the widget, so
// they hold only together with the fixed widget size beside them.
struct Placement {
    QSize widget;
    QPoint buttons[6];  // top-left, in jog type order
};

// By geometry group 1 to 5 and level; each button keeps its place on the drawing.
const Placement kPlacements[5][3] = {
    {{{216, 148}, {{96, 105}, {50, 105}, {33, 35}, {0, 49}, {175, 68}, {175, 20}}},
     {{324, 220}, {{144, 157}, {75, 157}, {50, 53}, {1, 76}, {263, 102}, {263, 30}}},
     {{432, 296}, {{192, 210}, {100, 210}, {66, 70}, {0, 96}, {350, 136}, {350, 40}}}},
    {{{181, 148}, {{86, 105}, {40, 105}, {36, 35}, {3, 49}, {140, 70}, {140, 22}}},
     {{269, 220}, {{126, 157}, {57, 157}, {56, 53}, {7, 76}, {205, 106}, {205, 34}}},
     {{362, 296}, {{172, 210}, {80, 210}, {72, 70}, {6, 98}, {280, 140}, {280, 44}}}},
    {{{181, 148}, {{90, 105}, {42, 105}, {36, 35}, {3, 49}, {148, 70}, {148, 22}}},
     {{269, 220}, {{132, 157}, {60, 157}, {56, 53}, {7, 76}, {217, 106}, {217, 34}}},
     {{362, 296}, {{180, 210}, {84, 210}, {72, 70}, {6, 98}, {296, 140}, {296, 44}}}},
    {{{181, 148}, {{90, 105}, {42, 105}, {36, 35}, {3, 49}, {145, 70}, {145, 22}}},
     {{269, 220}, {{132, 157}, {60, 157}, {56, 53}, {7, 76}, {214, 106}, {214, 34}}},
     {{362, 296}, {{180, 210}, {84, 210}, {72, 70}, {6, 98}, {290, 140}, {290, 44}}}},
    {{{173, 190}, {{85, 145}, {39, 145}, {38, 75}, {5, 89}, {136, 110}, {136, 62}}},
     {{260, 285}, {{126, 217}, {57, 217}, {56, 113}, {7, 136}, {205, 166}, {205, 94}}},
     {{346, 380}, {{170, 290}, {78, 290}, {76, 150}, {10, 178}, {272, 220}, {272, 124}}}},
};

// The drawing's name and geometry group of a machine model.
std::pair<const char*, int> drawingOf(int machineId) {
    // Several ids may share a drawing, and different drawings may share a group. The group counts
    // from 1, so a table lookup subtracts 1.
    switch (machineId) {
    case 0: case 11: return {"volent", 1};
    case 7: return {"ostrel", 1};
    case 2: return {"tarsel", 2};
    case 9: return {"brisco3", 2};
    case 3: return {"quenby", 3};
    case 6: case 10: return {"quenby2", 4};
    case 12: return {"halvex3", 4};
    // Also taken for an id that is not listed, so a usable drawing and a valid group come back for
    // whatever id is passed.
    default: return {"ostrel2", 5};
    }
}
}  // namespace

CtrlJogImgWgt::CtrlJogImgWgt() {
    registerMenuPictures();
    for (int type = 0; type < 6; ++type) {
        const QString stem = QLatin1String(kStems[type]);
        // Level 0 sizes serve only to construct the button; applyMachineStyle sets the real size
        // and place at the end of the constructor.
        auto* button = new ImgPushBtn(kSizes[0][type].width(), kSizes[0][type].height(), stem,
                                      stem + QStringLiteral("Press"), stem + QStringLiteral("Hover"), QString());
        button->setParent(this);
        buttons_[type] = button;
        // The type is captured by value, as the loop variable is gone when the signal fires. For a
        // normal click Qt emits pressed, released and then clicked, so stopPressJog goes out
        // before clickJog.
        connect(button, &QAbstractButton::clicked, this, [this, type] { emit clickJog(type); });
        connect(button, &QAbstractButton::pressed, this, [this, type] { emit startPressJog(type); });
        connect(button, &QAbstractButton::released, this, [this] { emit stopPressJog(); });
    }
    // Uses the id the connected printer reported, whereas the font size handler below uses the one
    // held by UiStateMgr.
    connect(ComDatMgr::instance(), &ComDatMgr::infoUpdated, this,
            [this] { applyMachineStyle(ComDatMgr::instance()->info.machineId, UiStateMgr::instance().fontSize()); });
    connect(&UiStateMgr::instance(), &UiStateMgr::fontSizeChanged, this,
            [this](int level) { applyMachineStyle(UiStateMgr::instance().machineId(), level); });
    // The drawing and its size from the start: a panel made while a printer is connected already
    // gets no information update to size it by.
    applyMachineStyle(UiStateMgr::instance().machineId(), UiStateMgr::instance().fontSize());
}

void CtrlJogImgWgt::applyMachineStyle(int machineId, int fontSizeLevel) {
    const auto [drawing, group] = drawingOf(machineId);
    setStyleSheet(QStringLiteral("border-image:url(':/ctrl-%1')").arg(QLatin1String(drawing)));
    // Any level other than 0 or 1 counts as 2, which keeps the table index in range.
    const int level = fontSizeLevel == 0 || fontSizeLevel == 1 ? fontSizeLevel : 2;
    // Machine 9 at level 1 has group 2, so kPlacements[1][1] applies: a widget of 269 x 220 with
    // the X+ button at (126, 157).
    const Placement& place = kPlacements[group - 1][level];
    setFixedSize(place.widget);
    for (int type = 0; type < 6; ++type) {
        QSize size = kSizes[level][type];
        // Two buttons depart from the common size table at the largest level: Y- in group 2 is 38
        // wide instead of 58, and Z+ in group 4 is 96 high instead of 98.
        if (level == 2 && type == 3 && group == 2) size.setWidth(38);
        if (level == 2 && type == 4 && group == 4) size.setHeight(96);
        buttons_[type]->setFixedSize(size);
        buttons_[type]->move(place.buttons[type]);
    }
}

void CtrlJogImgWgt::paintEvent(QPaintEvent* event) {
    // What makes the style sheet's picture appear on a widget of our own.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}
