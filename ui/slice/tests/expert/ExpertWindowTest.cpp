// The expert dialog from the real main window: with expert mode on, Print (Ctrl+P) opens
// "Print (Expert Mode)" with the machine's profiles, and OK slices what is on the plate. Expert mode
// is chosen in Preferences, and it and the user's profiles stay from one run of the program to the
// next.
#include <QSettings>

#include "app/MachineTable.h"
#include "engine/SliceProfileMgr.h"
#include "testkit/TempDir.h"
#include "ui/main/tests/DialogTestKit.h"
#include "ui/main/tests/window/WindowTestKit.h"
#include "ui/slice/SliceDlgExpert.h"
#include "ui/slice/tests/SliceTestKit.h"
#include "testkit/CatalogMachines.h"

namespace {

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

TEST_F(ExpertWindowTest, ExpertModeChosenInPreferencesOpensTheExpertDialog) {
    ConfigMgr::instance().general.expertMode = false;
    whenModal<QDialog>([](QDialog* dialog) {
        auto* mode = dialog->findChild<QComboBox*>(QStringLiteral("modeCombo"));
        mode->setCurrentIndex(mode->findData(true));
        dialogButtons(dialog)[0]->click();
    });
    action("Preferences")->trigger();
    EXPECT_TRUE(ConfigMgr::instance().general.expertMode);
    // Print needs a model on the plate.
    ASSERT_TRUE(runJob([] { LoadDlgMgr::instance().loadFile(QStringLiteral(MONDREL_TEST_DATA "/slicing/cube.stl")); })
                    .contains(QStringLiteral("finished")));
    QString title;
    whenModal<SliceDlgExpert>([&](SliceDlgExpert* d) {
        title = d->windowTitle();
        d->cancelButton().click();
    });
    press(QKeySequence(Qt::CTRL + Qt::Key_P));
    EXPECT_EQ(UiTextTable::text(29), title);
}

// The real program started and closed in a private home: it reads expert mode and writes it back,
// and leaves the user's profile files as they were, back fan included.
TEST(ExpertProgramRestart, ExpertModeAndProfilesSurvive) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    const testkit::TempDir dir;
    const QString home = QString::fromStdString(dir.path().string());
    const QString config = home + "/.config/Mondrel/config";
    {
        QSettings settings(config, QSettings::IniFormat);
        settings.setValue("version", "3.26.3");
        settings.setValue("general_/expertMode", true);
    }
    const QString folder = home + "/.config/Mondrel/slice_profile";
    QDir().mkpath(folder);
    SliceProfileMgr::setFolder(folder);
    SolutionExpert fine;
    fine.fanExtraState = 1;
    fine.layerHeight = 0.12f;
    ASSERT_TRUE(SliceProfileMgr::addProfile(kUno, QStringLiteral("fine"), fine));
    const QString file = SliceProfileMgr::profileFileName(kUno, QStringLiteral("fine"));
    const QByteArray before = contents(file);

    ASSERT_EQ(0, runProgram(home));

    EXPECT_TRUE(QSettings(config, QSettings::IniFormat).value("general_/expertMode").toBool());
    EXPECT_EQ(before, contents(file));
    int machine = -1;
    QString name;
    SolutionExpert read;
    SliceProfileMgr::readProfileFile(file, machine, name, read);
    EXPECT_EQ(kUno, machine);
    EXPECT_EQ(QStringLiteral("fine"), name);
    EXPECT_EQ(1, read.fanExtraState);
    EXPECT_FLOAT_EQ(0.12f, read.layerHeight);
}

}  // namespace
