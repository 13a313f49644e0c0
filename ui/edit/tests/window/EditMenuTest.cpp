// The edit menu in the real window: which buttons the scene allows, the key and click choreography
// of opening and switching panels, presses on a panel kept from the view, the sizes of every panel
// at the three font size levels in English and German with their texts checked to fit (and pictured
// when MONDREL_SHOT_DIR names a folder), also when first shown at the level they were made at, and
// the German captions.
#include <QCheckBox>
#include <QComboBox>
#include <QScreen>

#include <memory>

#include "EditPanelsTestKit.h"
#include "app/SceneTasks.h"
#include "testkit/ShotKit.h"

namespace {

using B = EditMenu::Button;
constexpr B kAll[] = {B::View, B::Move, B::Rotate, B::Scale, B::Cut, B::Extruder};
const char* const kNames[] = {"view", "move", "rotate", "scale", "cut", "extruder"};

// "V" for an enabled and checked View, "m" for an enabled Move that is not checked, "-" disabled.
QString buttonStates() {
    QString states;
    for (B which : kAll) {
        const ImgExpandBtn* button = menuButton(which);
        const QChar letter = QLatin1Char("vmrsce"[which]);
        states += !button->isEnabled() ? QChar('-') : button->isChecked() ? letter.toUpper() : letter;
    }
    return states;
}

// The button whose panel is open, or -1.
int openPanelIndex() {
    int open = -1;
    for (B which : kAll)
        if (panel(which)->isVisible()) open = open == -1 ? which : -2;  // -2: more than one
    return open;
}

int generateSupports() {
    UiStateMgr::instance().setUiMode(2, nullptr);
    TaskGenSupport::instance().setParams(ConfigMgr::instance().support, false);
    runJob([] { TaskMgr::instance().addTask(&TaskGenSupport::instance()); });
    MsgBox::script({});
    UiStateMgr::instance().setUiMode(0, nullptr);
    gateway().pickAll();
    settleOverlay();
    return gateway().totalSupportCount();
}

class EditMenuTest : public EditPanelTest {
protected:
    void TearDown() override {
        UiStateMgr::instance().setSupportEditMode(0, nullptr);
        MsgBox::script({});
        EditPanelTest::TearDown();
    }
};

TEST_F(EditMenuTest, ButtonsFollowWhatThePlateHoldsAndWhatIsPicked) {
    UiStateMgr::instance().setMachineId(12, nullptr);  // two extruders: all six buttons
    const struct {
        const char* name;
        std::function<void()> act;
        const char* states;
        bool cutTooltip;
    } rows[] = {
        {"empty plate", [] {}, "V-----", false},
        {"a cube, Move checked", [] { loadPicked(kMeshData + "openscad-cube.stl"); clickButton(B::Move); }, "vMrsce", false},
        {"plate emptied with Move checked", [] { gateway().newProj(); settleOverlay(); }, "V-----", false},
        {"cube picked, Cut checked",
         [] {
             loadPicked(kMeshData + "openscad-cube.stl");
             clickButton(B::Cut);
         },
         "vmrsCe", false},
        {"a slice-contour model joins the pick",
         [] { loadPicked(kMeshData + "openscad-ring-slices.slc"); },
         "Vmrs-e", true},
        {"nothing picked", [] { gateway().clearPicked(); settleOverlay(); }, "Vmrsce", false},
        {"gamma with supports, Rotate checked",
         [] {
             gateway().newProj();
             loadPicked(kMeshData + "openscad-gamma.stl", false);
             clickButton(B::Rotate);
             ASSERT_GT(generateSupports(), 0);
         },
         "Vm---e", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.act();
        EXPECT_EQ(buttonStates(), row.states);
        EXPECT_EQ(menuButton(B::Cut)->toolTip(), row.cutTooltip ? UiTextTable::text(670) : QString());
    }
}

TEST_F(EditMenuTest, KeysAndClicksOpenOnePanelAtATime) {
    loadPicked(kMeshData + "openscad-cube.stl");
    const struct {
        const char* name;
        std::function<void()> act;
        B checked;
        int open;
    } rows[] = {
        {"M selects", [] { pressKey('M'); }, B::Move, -1},
        {"M again opens", [] { pressKey('M'); }, B::Move, B::Move},
        {"one click switches panels", [] { clickButton(B::Rotate); }, B::Rotate, B::Rotate},
        {"the close button collapses",
         [] {
             panel(B::Rotate)->findChild<ImgPushBtn*>()->click();
             settleOverlay();
         },
         B::Rotate, -1},
        {"then a click only selects", [] { clickButton(B::Scale); }, B::Scale, -1},
        {"the next click opens", [] { clickButton(B::Scale); }, B::Scale, B::Scale},
        {"Escape keeps it",
         [] {
             QApplication::setActiveWindow(&window());
             QDoubleSpinBox* size = field(B::Scale, "xSize");
             size->setFocus();
             QTest::keyClick(size, Qt::Key_Escape);
             settleOverlay();
         },
         B::Scale, B::Scale},
        {"Enter in a field presses no button",
         [] {
             const QString unit = panelButton(B::Scale, UiTextTable::text(100))->text();
             QTest::keyClick(field(B::Scale, "xSize"), Qt::Key_Return);
             EXPECT_EQ(panelButton(B::Scale, UiTextTable::text(100))->text(), unit);
             for (B which : kAll)
                 for (const QPushButton* button : panel(which)->findChildren<QPushButton*>())
                     EXPECT_FALSE(button->autoDefault() || button->isDefault()) << button->text().toStdString();
         },
         B::Scale, B::Scale},
        {"V moves the open panel to View", [] { pressKey('V'); }, B::View, B::View},
        {"a click on the open button closes it", [] { clickButton(B::View); }, B::View, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.act();
        EXPECT_TRUE(menuButton(row.checked)->isChecked());
        EXPECT_EQ(openPanelIndex(), row.open);
        const int mode = row.checked == B::View ? 5 : int(row.checked) - 1;
        EXPECT_EQ(UiStateMgr::instance().modelEditMode(), mode);
    }
}

TEST_F(EditMenuTest, APressOnAnEmptyPartOfAPanelLeavesThePickAlone) {
    loadPicked(kMeshData + "openscad-cube.stl");
    openPanel(B::Move);
    EditDlg* move = panel(B::Move);
    ASSERT_EQ(gateway().pickedCount(), 1);
    QTest::mouseClick(move, Qt::LeftButton, Qt::NoModifier, QPoint(4, move->height() - 4));
    QCoreApplication::processEvents();
    EXPECT_EQ(gateway().pickedCount(), 1);
    EXPECT_TRUE(move->isVisible());
}

// The panel's part of the screen as it shows now.
QImage panelShot(QWidget* widget) {
    windowShot();
    const QPoint at = widget->mapToGlobal(QPoint());
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), widget->width(), widget->height()).toImage();
}

TEST_F(EditMenuTest, SizesFollowTheFontLevelAndEveryPanelFitsItsTexts) {
    EnglishSmallAfter restore;
    UiStateMgr::instance().setMachineId(12, nullptr);
    const struct {
        int level;
        QSize panel;
        QSize button;
        int cutField;
    } rows[] = {{0, {254, 320}, {56, 48}, 115}, {1, {381, 480}, {84, 72}, 170}, {2, {508, 640}, {112, 96}, 170}};
    loadPicked(kMeshData + "openscad-cube.stl");
    const int titleIds[] = {34, 16, 21, 23, 9, 12};
    QStringList english;
    for (const char* language : {"en_US", "de_DE"}) {
        switchLanguage(language);
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << language << " level " << row.level);
            const QString prefix = QStringLiteral("%1-level%2").arg(QString::fromLatin1(language).left(2)).arg(row.level);
            ConfigMgr::instance().general.fontSize = row.level;
            UiStateMgr::instance().setFontSize(row.level, nullptr);
            QCoreApplication::processEvents();  // the cut panel measures its labels queued
            for (B which : kAll) {
                SCOPED_TRACE(kNames[which]);
                EXPECT_EQ(panel(which)->size(), row.panel);
                EXPECT_EQ(menuButton(which)->size(), row.button);
            }
            // The level's width, or more where the longest choice needs it: nothing is clipped.
            const QComboBox* directions = panel(B::Cut)->findChild<QComboBox*>();
            EXPECT_EQ(directions->width(), std::max(row.cutField, directions->sizeHint().width()));
            const QPushButton* maximize = panelButton(B::Scale, UiTextTable::text(102));
            EXPECT_GE(maximize->width(), maximize->sizeHint().width());
            resetMenu();
            testkit::expectTextsFit(editMenu(), QStringLiteral("edit-menu-") + prefix);
            testkit::savePicture(panelShot(&editMenu()), QStringLiteral("edit-menu-") + prefix);
            for (int page = 0; page < 2; ++page) {
                // The hint page while nothing is picked, the content page with the cube picked.
                if (page == 0) gateway().clearPicked();
                else gateway().pickAll();
                for (B which : kAll) {
                    resetMenu();
                    openPanel(which);
                    // The view panel has no hint of its own; it is shown for the picture alone.
                    if (which == B::View) panel(which)->setEditable(page == 1);
                    ASSERT_TRUE(panel(which)->isVisible());
                    EXPECT_EQ(panel(which)->isEditable(), page == 1);
                    const QString name =
                        QStringLiteral("edit-%1-%2-").arg(kNames[which], page ? "content" : "hint") + prefix;
                    testkit::expectTextsFit(*panel(which), name);
                    testkit::savePicture(panelShot(panel(which)), name);
                }
                panel(B::View)->setEditable(true);
            }
        }
        // Each panel shows its title in the language; the German titles are other words.
        QStringList titles;
        for (B which : kAll) {
            const QString title = UiTextTable::text(titleIds[which]);
            titles << title;
            bool shown = false;
            for (const QLabel* label : panel(which)->findChildren<QLabel*>()) shown = shown || label->text() == title;
            EXPECT_TRUE(shown) << language << " " << title.toStdString();
        }
        if (english.isEmpty()) english = titles;
        else
            for (int i = 0; i < titles.size(); ++i) EXPECT_NE(titles[i], english[i]) << "re-captioned in German";
    }
}

// The menu makes its panels hidden and without a parent; one reaches the window's style sheet, and
// with it the font of the level, only when its button first opens it. Each kind of panel made at
// a level and then first shown in the window fits its texts there as well.
TEST_F(EditMenuTest, APanelFirstShownAtTheLevelItWasMadeAtFitsItsTexts) {
    EnglishSmallAfter restore;
    const std::function<EditDlg*()> makers[] = {
        [] { return new ViewDlg; },  [] { return new MoveDlg; }, [] { return new RotateDlg; },
        [] { return new ScaleDlg; }, [] { return new CutDlg; },  [] { return new ExtruderDlg; }};
    testkit::forEveryLanguageAndLevel([&](const QString& prefix) {
        for (B which : kAll) {
            SCOPED_TRACE(kNames[which]);
            const std::unique_ptr<EditDlg> fresh(makers[which]());
            fresh->setEditable(true);
            QCoreApplication::processEvents();  // what the panel measures queued, while still on its own
            fresh->setParent(&editMenu());
            fresh->show();
            QCoreApplication::processEvents();
            // Only its texts: the panel lies loose on the menu here, not where the menu places it, so
            // the reach of its controls is checked where the menu shows its panels.
            const QString name = QStringLiteral("edit-first-%1-").arg(QLatin1String(kNames[which])) + prefix;
            testkit::expectTextsFit(*fresh, name);
            if (!qEnvironmentVariableIsEmpty("MONDREL_SHOT_DIR")) testkit::savePicture(fresh->grab().toImage(), name);
        }
    });
}

}  // namespace
