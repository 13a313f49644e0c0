// The main window's Print button on the overlay: the basic slicing dialog, our engine, the preview.
#include "WindowTestKit.h"
#include "ui/slice/tests/SliceTestKit.h"

namespace {

TEST_F(WindowTest, PrintOnTheOverlaySlicesTheCubeAndPreviewsIt) {
    UiStateMgr::instance().setMachineId(9, nullptr);
    ConfigMgr::instance().slice = SliceConfig();
    const testkit::TempDir dir;
    const QString output = QString::fromStdString(dir.file("cube.gx"));
    ASSERT_TRUE(runJob([] { LoadDlgMgr::instance().loadFile(dataFile("slicing/cube.stl")); })
                    .contains(QStringLiteral("finished")));
    auto* print = window().overlayMenu().findChild<QAbstractButton*>(QStringLiteral("printBtn"));
    ASSERT_TRUE(print);
    bool opened = false;
    whenModal<SliceDlg>([&](SliceDlg* d) {
        opened = true;
        nameInSaveDialog(output);
        d->okButton().click();
    });
    TaskRecorder recorder;
    print->click();
    recorder.waitStoped(2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened);
    EXPECT_EQ(2, recorder.events.count(QStringLiteral("finished")));
    EXPECT_TRUE(askedTexts().isEmpty()) << askedTexts().join('|').toStdString();
    EXPECT_EQ(1, UiStateMgr::instance().uiMode());
    const QByteArray file = contents(output);
    ASSERT_GT(file.size(), 58);
    EXPECT_EQ("BM", file.mid(static_cast<int>(u32At(file, 16)), 2));
    EXPECT_GT(GraphMgr::instance().previewLayerCount(), 0);
}

}  // namespace
