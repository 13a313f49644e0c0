// The picture rules of the three picture buttons under real mouse input, as tables of step lists.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ButtonTestKit.h"
#include "testkit/WindowWait.h"
#include "ui/main/ImgExpandBtn.h"
#include "ui/main/ImgPushBtn.h"
#include "ui/main/ImgRdoBtn.h"

namespace {

// One action of a table row. runMouseStep plays the pointer steps, MoveIn to Click; the steps
// after them change the button itself and are handled in the loop of each test that uses them.
enum class Step {
    MoveIn,          // to the middle of the hit area
    MoveOutsideHit,  // inside the widget, right of the hit rectangle
    MoveOut,         // onto the container, away from the buttons
    Press,
    Release,
    Click,
    Disable,
    Enable,
    Check,
    Uncheck,
    CheckSibling,
    Expand,
    Collapse,
    ClearHover,
    ProgrammaticClick,  // QAbstractButton::click, with the mouse wherever it is
    WidenHit,           // hit rectangle as large as the widget
};

// A shown container with the button under test and, for the radio-like buttons, a sibling of the
// same kind (radio buttons of one parent exclude each other).
template <class Button>
class Stage {
public:
    // The stage hands both buttons to the container, which deletes them as its children. The
    // container is declared before the mouse, so it already exists when the mouse gets its
    // address.
    Stage(std::unique_ptr<Button> button, std::unique_ptr<Button> sibling) : mouse(&container) {
        container.resize(300, 200);
        this->button = button.release();
        this->button->setParent(&container);
        // The widest button here is 56, so this one ends at x 76, well before the sibling at 150.
        // The resting point of the mouse, (250, 150), lies below both.
        this->button->move(20, 20);
        if (sibling) {
            this->sibling = sibling.release();
            this->sibling->setParent(&container);
            this->sibling->move(150, 20);
        }
        // Shown after the buttons got their parent, since children added before the show appear
        // together with it.
        container.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&container, testkit::kWindowShownTimeoutMs));
        // Rests the pointer where MoveOut puts it, so that a row's first MoveIn really crosses
        // into the button.
        mouse.move(&container, {250, 150});
    }

    QWidget container;
    Button* button = nullptr;
    Button* sibling = nullptr;
    Mouse mouse;
    // Counts the MoveIn steps, so that they land on x 22, 26, 22 and so on.
    int moves = 0;
};

// FAIL returns from the function it stands in, which therefore has to be void. It ends only this
// step: the caller's loop goes on, but the test is marked as failed.
template <class Button>
void runMouseStep(Stage<Button>& s, Step step) {
    switch (step) {
    case Step::MoveIn:
        // A move to where the mouse already is tells nothing: alternate between two points.
        s.mouse.move(s.button, {22 + 4 * (s.moves++ % 2), 24});
        break;
    // Three pixels from the right edge: x 53 on the 56 wide expand button, beyond its 48 wide hit
    // rectangle, but x 45 on the 48 wide buttons, which take a press there.
    case Step::MoveOutsideHit: s.mouse.move(s.button, {s.button->width() - 3, 24}); break;
    case Step::MoveOut: s.mouse.move(&s.container, {250, 150}); break;
    case Step::Press: s.mouse.press(); break;
    case Step::Release: s.mouse.release(); break;
    case Step::Click: s.mouse.click(); break;
    default: FAIL() << "step not for this button"; break;
    }
}

// --- ImgPushBtn ---

struct PushRow {
    const char* name;
    // False passes an empty path for the disabled picture.
    bool withDisabledPicture;
    std::vector<Step> steps;
    // The picture expected after the last step; the ones in between are not compared.
    const char* shown;
    int clicks;
};

// A button that loses the pointer while held falls back to normal and does not show pressed again
// when the pointer returns. Being enabled under a resting pointer does not bring hover back
// either: the last row expects normal although the mouse never left.
TEST(ImgPushBtnTest, PictureFollowsMouseAndEnabledState) {
    using S = Step;
    const PushRow rows[] = {
        {"enter shows hover", true, {S::MoveIn}, "hover", 0},
        {"leave shows normal", true, {S::MoveIn, S::MoveOut}, "normal", 0},
        {"press shows pressed", true, {S::MoveIn, S::Press}, "pressed", 0},
        {"press and release inside shows hover and clicks", true, {S::MoveIn, S::Click}, "hover", 1},
        {"drag outside shows normal", true, {S::MoveIn, S::Press, S::MoveOut}, "normal", 0},
        {"drag back inside while held keeps normal", true, {S::MoveIn, S::Press, S::MoveOut, S::MoveIn}, "normal", 0},
        {"release outside shows normal and does not click", true, {S::MoveIn, S::Press, S::MoveOut, S::Release},
         "normal", 0},
        {"disabled with a picture shows it", true, {S::Disable}, "disabled", 0},
        {"disabled without a picture shows normal", false, {S::Disable}, "normal", 0},
        {"disabled ignores the mouse entering", true, {S::Disable, S::MoveIn}, "disabled", 0},
        {"enabled again under the mouse shows normal", true, {S::MoveIn, S::Disable, S::Enable}, "normal", 0},
    };
    // One set of pictures serves the whole table. It is declared before the stages and so outlives
    // their buttons.
    const StatePictures pictures;
    for (const PushRow& row : rows) {
        SCOPED_TRACE(row.name);
        // No sibling: push buttons do not exclude one another.
        Stage<ImgPushBtn> s(std::make_unique<ImgPushBtn>(48, 48, pictures.path("normal"), pictures.path("pressed"),
                                                         pictures.path("hover"),
                                                         row.withDisabledPicture ? pictures.path("disabled") : ""),
                            nullptr);
        QSignalSpy clicked(s.button, &QAbstractButton::clicked);
        for (Step step : row.steps) {
            // Handled here because runMouseStep fails on steps that are not mouse steps.
            if (step == S::Disable || step == S::Enable) s.button->setEnabled(step == S::Enable);
            else runMouseStep(s, step);
        }
        EXPECT_EQ(StatePictures::shown(s.button), row.shown);
        EXPECT_EQ(clicked.count(), row.clicks);
    }
}

// Swaps the pressed and hover pictures while the pointer rests on the button. No mouse event
// follows the swap, so the new picture can only come from the state the button already had.
TEST(ImgPushBtnTest, NewPicturesKeepTheStateShown) {
    const StatePictures pictures;
    Stage<ImgPushBtn> s(std::make_unique<ImgPushBtn>(48, 48, pictures.path("normal"), pictures.path("pressed"),
                                                     pictures.path("hover"), ""),
                        nullptr);
    s.mouse.move(s.button, {24, 24});
    // Without hover as the starting point the swap below would prove nothing.
    ASSERT_EQ(StatePictures::shown(s.button), "hover");
    // The hover slot now holds the pressed colour: the button still shows its hover slot.
    s.button->setPixmaps(pictures.path("normal"), pictures.path("hover"), pictures.path("pressed"), "");
    EXPECT_EQ(StatePictures::shown(s.button), "pressed");
    // The size given at construction stays, whatever pictures come later.
    EXPECT_EQ(s.button->size(), QSize(48, 48));
}

// --- ImgRdoBtn ---

struct RadioRow {
    const char* name;
    std::vector<Step> steps;
    const char* shown;
    bool checked;
};

// Once checked, the button keeps the pressed picture whether the pointer enters or leaves; hover
// belongs to the unchecked state.
TEST(ImgRdoBtnTest, PictureFollowsMouseAndCheckedState) {
    using S = Step;
    // The corner row uses MoveOutsideHit, which on this 48 wide button is x 45: there is no
    // smaller hit rectangle here, so the click checks. The disabled row expects the normal picture
    // although a disabled one was given.
    const RadioRow rows[] = {
        {"enter shows hover", {S::MoveIn}, "hover", false},
        {"leave shows normal", {S::MoveIn, S::MoveOut}, "normal", false},
        {"click checks", {S::MoveIn, S::Click}, "pressed", true},
        {"checked keeps its picture on enter", {S::Check, S::MoveIn}, "pressed", true},
        {"checked keeps its picture on leave", {S::Check, S::MoveIn, S::MoveOut}, "pressed", true},
        {"a press at the corner counts", {S::MoveOutsideHit, S::Click}, "pressed", true},
        {"checking the sibling unchecks", {S::MoveIn, S::Click, S::CheckSibling}, "normal", false},
        {"unchecking the only checked button is refused and keeps its picture", {S::Check, S::Uncheck}, "pressed",
         true},
        {"disabled keeps the normal picture", {S::Disable, S::MoveIn}, "normal", false},
    };
    const StatePictures pictures;
    const auto make = [&pictures] {
        return std::make_unique<ImgRdoBtn>(48, 48, pictures.path("normal"), pictures.path("pressed"),
                                           pictures.path("hover"), pictures.path("disabled"));
    };
    for (const RadioRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The sibling is needed even in rows that never touch it. Qt refuses to uncheck the
        // checked button of an exclusive group, but a button without company counts as no group
        // and could be unchecked.
        Stage<ImgRdoBtn> s(make(), make());
        for (Step step : row.steps) {
            switch (step) {
            case S::Check: s.button->setChecked(true); break;
            case S::Uncheck: s.button->setChecked(false); break;
            // Exclusivity unchecks the button under test without any mouse event reaching it, and
            // its picture has to follow.
            case S::CheckSibling: s.sibling->setChecked(true); break;
            case S::Disable: s.button->setEnabled(false); break;
            default: runMouseStep(s, step); break;
            }
        }
        EXPECT_EQ(StatePictures::shown(s.button), row.shown);
        EXPECT_EQ(s.button->isChecked(), row.checked);
    }
}

// --- ImgExpandBtn ---

struct ExpandRow {
    const char* name;
    bool withDisabledPicture;
    std::vector<Step> steps;
    const char* shown;
    bool checked;
    // What the button emitted, in order, written as name(value).
    QStringList signalLog;
};

// The first click checks and emits nothing, the second opens, the third closes but leaves the
// button checked, and the fourth opens again. Losing the check to the sibling starts this over, so
// the next click only checks.
TEST(ImgExpandBtnTest, ClicksCheckThenOpenAndCloseThePanel) {
    using S = Step;
    // A click that opens or closes emits both signals, expanded before readyed. setExpanded emits
    // readyed alone, and losing the check emits expanded(false) alone.
    const QStringList open{"expanded(true)", "readyed(true)"};
    const QStringList close{"expanded(false)", "readyed(false)"};
    // The expand picture has two causes: an open panel, or a checked button under the mouse. Rows
    // about the panel therefore often end with MoveOut. After three clicks the panel is closed,
    // yet without a move away the picture is still expand, as the row with clearHover under the
    // mouse shows.
    const ExpandRow rows[] = {
        {"hover over the hit area", true, {S::MoveIn}, "hover", false, {}},
        {"hover beside the hit area shows normal", true, {S::MoveOutsideHit}, "normal", false, {}},
        {"first click only checks", true, {S::MoveIn, S::Click, S::MoveOut}, "pressed", true, {}},
        {"checked under the mouse shows the open picture", true, {S::MoveIn, S::Click, S::MoveIn}, "expand", true, {}},
        {"checked beside the hit area shows pressed", true, {S::MoveIn, S::Click, S::MoveOutsideHit}, "pressed", true,
         {}},
        {"second click opens", true, {S::MoveIn, S::Click, S::Click, S::MoveOut}, "expand", true, open},
        {"third click closes", true, {S::MoveIn, S::Click, S::Click, S::Click, S::MoveOut}, "pressed", true,
         open + close},
        {"fourth click opens again", true, {S::MoveIn, S::Click, S::Click, S::Click, S::Click}, "expand", true,
         open + close + open},
        {"press beside the hit area does nothing", true, {S::MoveOutsideHit, S::Click}, "normal", false, {}},
        {"checking the sibling while open tells expanded(false) only", true,
         {S::MoveIn, S::Click, S::Click, S::CheckSibling}, "normal", false, open + QStringList{"expanded(false)"}},
        {"after a sibling took the check the first click only checks again", true,
         {S::MoveIn, S::Click, S::CheckSibling, S::Click}, "pressed", true, {}},
        {"setExpanded opens an unchecked button and tells readyed only", true, {S::Expand}, "expand", true,
         {"readyed(true)"}},
        {"setExpanded(false) closes to the pressed picture", true, {S::Expand, S::Collapse}, "pressed", true,
         {"readyed(true)", "readyed(false)"}},
        {"setExpanded with the state it has does nothing", true, {S::Collapse}, "normal", false, {}},
        {"setChecked makes the next click open", true, {S::Check, S::MoveIn, S::Click}, "expand", true, open},
        {"unchecking the only checked button is refused and keeps its picture", true, {S::Check, S::Uncheck},
         "pressed", true, {}},
        {"disabled with a picture shows it", true, {S::Disable}, "disabled", false, {}},
        {"disabled without a picture shows normal", false, {S::Disable}, "normal", false, {}},
        {"enabled again shows normal", true, {S::Check, S::Disable, S::Enable}, "normal", true, {}},
        {"clearHover away from the mouse turns the open picture into pressed", true,
         {S::MoveIn, S::Click, S::Click, S::MoveOut, S::ProgrammaticClick, S::ClearHover}, "pressed", true,
         open + close},
        {"clearHover under the mouse does nothing", true, {S::MoveIn, S::Click, S::Click, S::Click, S::ClearHover},
         "expand", true, open + close},
        {"a widened hit rectangle takes presses beside the old one", true, {S::WidenHit, S::MoveOutsideHit, S::Click},
         "pressed", true, {}},
    };
    const StatePictures pictures;
    for (const ExpandRow& row : rows) {
        SCOPED_TRACE(row.name);
        const auto make = [&pictures, &row] {
            // The widget is 56 by 48 and its hit rectangle 48 by 48, which leaves a strip of 8
            // pixels on the right that belongs to the widget but does not react.
            return std::make_unique<ImgExpandBtn>(56, 48, 48, 48, pictures.path("normal"), pictures.path("pressed"),
                                                  pictures.path("hover"), pictures.path("expand"),
                                                  row.withDisabledPicture ? pictures.path("disabled") : "");
        };
        Stage<ImgExpandBtn> s(make(), make());
        // Both connections append to one list, so the order between the two signals is checked as
        // well, which a spy for each could not tell.
        QStringList log;
        QObject::connect(s.button, &ImgExpandBtn::expanded, [&log](bool on) {
            log << QStringLiteral("expanded(%1)").arg(on ? "true" : "false");
        });
        QObject::connect(s.button, &ImgExpandBtn::readyed, [&log](bool on) {
            log << QStringLiteral("readyed(%1)").arg(on ? "true" : "false");
        });
        for (Step step : row.steps) {
            switch (step) {
            case S::Check: s.button->setChecked(true); break;
            case S::Uncheck: s.button->setChecked(false); break;
            case S::CheckSibling: s.sibling->setChecked(true); break;
            case S::Disable: s.button->setEnabled(false); break;
            case S::Enable: s.button->setEnabled(true); break;
            case S::Expand: s.button->setExpanded(true); break;
            case S::Collapse: s.button->setExpanded(false); break;
            case S::ClearHover: s.button->clearHover(); break;
            // Clicks without moving the pointer, so the panel closes while the mouse is away;
            // clearHover is then tested in that state.
            case S::ProgrammaticClick: s.button->click(); break;
            // Now x 53, where MoveOutsideHit goes, lies inside the hit rectangle.
            case S::WidenHit: s.button->setHitRectSize(56, 48); break;
            default: runMouseStep(s, step); break;
            }
        }
        EXPECT_EQ(StatePictures::shown(s.button), row.shown);
        EXPECT_EQ(s.button->isChecked(), row.checked);
        EXPECT_EQ(log, row.signalLog);
    }
}

}  // namespace
