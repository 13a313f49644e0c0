// The expert dialog from the real main window: with expert mode on, Print (Ctrl+P) opens
// "Print (Expert Mode)" with the machine's profiles, and OK slices what is on the plate.
#include "app/MachineTable.h"
#include "engine/SliceProfileMgr.h"
#include "testkit/TempDir.h"
#include "ui/main/tests/window/WindowTestKit.h"
#include "ui/slice/SliceDlgExpert.h"

namespace {

constexpr int kUno = 9;

class ExpertWindowTest : public WindowTest {
protected:
    void TearDown() override {
        ConfigMgr::instance().general.expertMode = false;
        WindowTest::TearDown();
    }
};

TEST_F(ExpertWindowTest, PrintInExpertModeOpensTheExpertDialogAndSlices) {
    testkit::TempDir dir;
    SliceProfileMgr::setFolder(QString::fromStdString(dir.path().string()));
    UiStateMgr::instance().setMachineId(kUno, nullptr);
    ConfigMgr::instance().general.expertMode = true;
    ConfigMgr::instance().sliceExpert = SliceExpertConfig();
    ASSERT_TRUE(SliceProfileMgr::addProfile(kUno, QStringLiteral("fine"), SolutionExpert()));
    const QStringList loaded = runJob([] { LoadDlgMgr::instance().loadFile(QStringLiteral(MONDREL_TEST_DATA "/slicing/cube.stl")); });
    ASSERT_TRUE(loaded.contains(QStringLiteral("finished")));

    const QString output = QString::fromStdString(dir.file("cube.gx"));
    QString title;
    QStringList profiles;
    bool open = true;
    TaskRecorder recorder;
    whenModal<SliceDlgExpert>([&](SliceDlgExpert* d) {
        title = d->windowTitle();
        for (int i = 0; i < d->profileList().count(); ++i) profiles << d->profileList().itemText(i);
        d->previewCheck().setChecked(false);
        nameInSaveDialog(output);
        d->okButton().click();
        open = d->isVisible();
        if (open) d->cancelButton().click();
    });
    press(QKeySequence(Qt::CTRL + Qt::Key_P));
    recorder.waitStoped(1);
    QCoreApplication::processEvents();

    EXPECT_EQ(UiTextTable::text(29), title);
    ASSERT_FALSE(profiles.isEmpty());
    EXPECT_EQ(QStringLiteral("fine *"), profiles.front()) << "user profiles first";
    EXPECT_EQ(1 + MachineTable::machine(kUno).solutionExperts.size(), profiles.size());
    EXPECT_FALSE(open) << askedTexts().join('|').toStdString();
    EXPECT_EQ(1, recorder.events.count(QStringLiteral("finished"))) << recorder.events.join('|').toStdString();
    EXPECT_TRUE(QFileInfo(output).size() > 0);
}

}  // namespace
