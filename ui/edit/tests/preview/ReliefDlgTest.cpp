// The image-to-relief dialog in the real window: pictures from the file loader, size presets per
// shape and machine, the relief job on OK, the stored settings, and pictures it refuses.
#include <sys/stat.h>
#include <unistd.h>

#include <QDataStream>
#include <QFile>

#include "PreviewTestKit.h"
#include "app/MachineTable.h"
#include "ui/edit/Img2StlDlg.h"
#include "testkit/CatalogMachines.h"

using namespace previewtest;

namespace {

// These tests send a picture path through the loader's signal, act inside the modal dialog that
// opens, and check the sizes, rows, stored settings or message box that result. Each dialog blocks
// the signal until it is closed, so the action is registered first and has to end with OK or
// Cancel. Machine and relief settings live in shared singletons; they are set before each test so
// that one test's OK cannot change the next one's presets. The last test covers files that must
// end in a message box and no dialog.
class ReliefDlg : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        UiStateMgr::instance().setMachineId(kUno, nullptr);
        ConfigMgr::instance().img2stl = Img2stlConfig();
    }
    void TearDown() override {
        UiStateMgr::instance().setMachineId(kMondrel57, nullptr);
        WindowTest::TearDown();
    }
    // A grey ramp picture of that size, written by QImage.
    QString picture(int width, int height, const char* suffix = "png") {
        // Brightness rises from left to right by integer division: at 500 pixels wide, column 250
        // gives 127 and column 499 gives 254. Each call overwrites the same file, so a test has to
        // use one picture before making the next.
        QImage image(width, height, QImage::Format_RGB32);
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) image.setPixel(x, y, qRgb(x * 255 / width, x * 255 / width, 128));
        const QString path = QString::fromStdString((dir.path() / "picture.").string()) + suffix;
        image.save(path);
        return path;
    }
    // Emits the loader's signal and runs act on the shown dialog; the act must close it.
    void open(const QString& path, std::function<void(Img2StlDlg*)> act) {
        // Registered before the signal, because the emit returns only after the dialog has closed.
        whenModal<Img2StlDlg>(std::move(act));
        emit LoadDlgMgr::instance().imageSelected(path);
        QCoreApplication::processEvents();
    }
    static double value(Img2StlDlg* d, int row) { return d->spin(row)->value(); }
    static QList<int> shownRows(Img2StlDlg* d) {
        QList<int> rows;
        // isHidden() reports a row that was itself hidden, whatever the state of its parents. Rows
        // are gathered in ascending order, so expected lists must follow the enum's order too.
        for (int row = 0; row < Img2StlDlg::kRowCount; ++row)
            if (!d->field(row)->isHidden()) rows << row;
        return rows;
    }

    testkit::TempDir dir;
};

TEST_F(ReliefDlg, PlanePresetsFromPictureAndPlate) {
    const double plateX = MachineTable::machine(kUno).sizeX;
    // Guards the large row: 2000 x 1000 pixels at 0.2 mm would be 400 x 200 mm, so a plate
    // narrower than 200 mm has to shrink it.
    ASSERT_LT(plateX, 200);
    const struct {
        const char* name;
        int width, height;
        double x, y;
    } rows[] = {{"fits at the sample step", 500, 250, 100, 50},
                {"small: raised to 32 mm", 100, 100, 32, 32},
                {"large: lowered to the plate", 2000, 1000, plateX, plateX / 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The values are copied out while the dialog is open and compared after it has closed. If
        // no dialog appears they stay 0 and the checks fail.
        double x = 0, y = 0, z = 0;
        open(picture(row.width, row.height), [&](Img2StlDlg* d) {
            x = value(d, Img2StlDlg::kWidth);
            y = value(d, Img2StlDlg::kDepth);
            z = value(d, Img2StlDlg::kHeight);
            d->cancel().click();
        });
        EXPECT_NEAR(row.x, x, 0.01);
        EXPECT_NEAR(row.y, y, 0.01);
        // A plane does not show the height row, yet its value is expected to be 50 for all three
        // pictures.
        EXPECT_NEAR(50, z, 0.01);
    }
}

TEST_F(ReliefDlg, EachShapeShowsItsRows) {
    using R = Img2StlDlg;
    const struct {
        const char* name;
        int item;
        QList<int> rows;
    } shapes[] = {
        {"Plane", 0, {R::kShape, R::kMode, R::kBase, R::kMaxThickness, R::kWidth, R::kDepth}},
        {"Sphere", 1, {R::kShape, R::kMode, R::kEquatorial, R::kBase, R::kMaxThickness, R::kEllipsoid}},
        {"Tube", 2, {R::kShape, R::kMode, R::kBase, R::kMaxThickness, R::kHeight, R::kTopDiameter, R::kBottomDiameter}},
        {"Canister", 3,
         {R::kShape, R::kMode, R::kBase, R::kMaxThickness, R::kBottomSolid, R::kHeight, R::kTopDiameter,
          R::kBottomDiameter}},
        {"Lamp", 4,
         {R::kShape, R::kMode, R::kBase, R::kMaxThickness, R::kTopSolid, R::kHeight, R::kTopDiameter,
          R::kBottomDiameter}},
        {"Seal", 5, {R::kShape, R::kMode, R::kPattern, R::kWidth, R::kDepth, R::kHeight}},
    };
    // One dialog goes through all the shapes, so a row left over from the previous shape would
    // also fail the comparison.
    open(picture(500, 250), [&](Img2StlDlg* d) {
        for (const auto& shape : shapes) {
            SCOPED_TRACE(shape.name);
            d->shapeBox().setCurrentIndex(shape.item);
            EXPECT_EQ(shape.rows, shownRows(d));
        }
        d->shapeBox().setCurrentIndex(4);
        // The lamp's cylinder preset: 250 px high at 0.2 mm, the picture's width around it.
        EXPECT_NEAR(50, value(d, R::kHeight), 0.01);
        // 500 px at 0.2 mm is 100 mm; 0.8 of that round the lamp gives a diameter of about 25.46
        // mm.
        EXPECT_NEAR(500 * 0.2 * 0.8 / 3.1416, value(d, R::kTopDiameter), 0.01);
        d->shapeBox().setCurrentIndex(1);
        EXPECT_NEAR(500 * 0.3141 / 3.1416, value(d, R::kEquatorial), 0.05) << "raised to 157.08 mm round";
        d->cancel().click();
    });
}

TEST_F(ReliefDlg, ThicknessesAndPlaneSizesKeepTheirRules) {
    open(picture(500, 250), [&](Img2StlDlg* d) {
        d->spin(Img2StlDlg::kBase)->setValue(1.8);
        d->spin(Img2StlDlg::kMaxThickness)->setValue(2);
        // The base was typed first and gives way to the later maximum: with 2 mm as the maximum,
        // 1.8 drops to 1.5, half a millimetre below it.
        EXPECT_NEAR(1.5, value(d, Img2StlDlg::kBase), 1e-9);
        d->spin(Img2StlDlg::kWidth)->setValue(120);
        // Depth follows width in the picture's 2:1 ratio, so 120 mm gives 60 mm.
        EXPECT_NEAR(60, value(d, Img2StlDlg::kDepth), 0.01);
        d->cancel().click();
    });
}

TEST_F(ReliefDlg, OkAddsAReliefThatUndoesAndStoresTheSettings) {
    ASSERT_EQ(0, GraphMgr::instance().modelCount());
    runJob([&] {
        open(picture(500, 250), [&](Img2StlDlg* d) {
            d->spin(Img2StlDlg::kBase)->setValue(1.0);
            d->ok().click();
        });
    });
    QCoreApplication::processEvents();
    ASSERT_EQ(1, GraphMgr::instance().modelCount());
    float min[3], max[3];
    GraphMgr::instance().sceneBoundingBox(min, max, false);
    // The preset for 500 x 250 pixels is 100 x 50 mm; the tolerance of 0.4 mm is two sample steps
    // of 0.2 mm.
    EXPECT_NEAR(100, max[0] - min[0], 0.4);
    EXPECT_NEAR(50, max[1] - min[1], 0.4);
    EXPECT_NEAR(1.0, ConfigMgr::instance().img2stl.baseThickness, 1e-9);
    EXPECT_TRUE(GraphMgr::instance().undoEdit());
    EXPECT_EQ(0, GraphMgr::instance().modelCount());

    double base = 0;
    open(picture(500, 250), [&](Img2StlDlg* d) {
        base = value(d, Img2StlDlg::kBase);
        d->spin(Img2StlDlg::kBase)->setValue(2.0);
        d->cancel().click();
    });
    EXPECT_NEAR(1.0, base, 1e-9) << "the next picture starts from the stored settings";
    EXPECT_NEAR(1.0, ConfigMgr::instance().img2stl.baseThickness, 1e-9) << "Cancel stores nothing";
}

TEST_F(ReliefDlg, OkWhileAJobRunsKeepsTheDialogAndItsPicture) {
    HeldJob held;
    ASSERT_TRUE(held.start());
    bool stillOpen = false, pictureKept = false;
    open(picture(500, 250), [&](Img2StlDlg* d) {
        d->spin(Img2StlDlg::kBase)->setValue(1.0);
        d->ok().click();
        // Both states are read before Cancel, since closing hides the dialog and drops the
        // picture.
        stillOpen = d->isVisible();
        pictureKept = !d->picture().isNull();
        d->cancel().click();
        EXPECT_TRUE(d->picture().isNull()) << "closing releases the picture";
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(pictureKept);
    EXPECT_EQ(QStringList{"Last task is in progress, pending..."}, askedTexts());
    // 0.6 is the default put back in SetUp; the 1.0 typed above must not have reached the
    // settings.
    EXPECT_NEAR(0.6, ConfigMgr::instance().img2stl.baseThickness, 1e-9) << "nothing stored";
}

// A BMP header declaring a picture of 20000 x 6000 pixels, with no pixels behind it.
QString hugeBmp(const testkit::TempDir& dir) {
    const QString path = QString::fromStdString((dir.path() / "huge <b>name</b>.bmp").string());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    // 360,000,000 bytes, which fits in 32 bits. A row takes 60,000 bytes, already a multiple of
    // four, so no padding is counted.
    const quint32 pixels = 20000u * 6000u * 3u;
    // Written raw because streaming a C string would put its length in front. The 54 in the next
    // line is the 14-byte file header plus the 40-byte picture header.
    out.writeRawData("BM", 2);
    out << quint32(54 + pixels) << quint16(0) << quint16(0) << quint32(54);
    out << quint32(40) << qint32(20000) << qint32(6000) << quint16(1) << quint16(24) << quint32(0) << pixels
        << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    return path;
}

TEST_F(ReliefDlg, PicturesItCannotReadGiveTheBoxAndNoDialog) {
    const std::string fifo = (dir.path() / "fifo.png").string(), zero = (dir.path() / "zero.bmp").string();
    // Opening a pipe that has no writer can block for ever, and the link to /dev/zero never
    // reaches an end. Both are asserted to exist, because a missing file could give the same
    // message box and pass for the wrong reason.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    const QString rows[] = {kData + "/relief/truncated.jpg", hugeBmp(dir), QString::fromStdString(fifo),
                            QString::fromStdString(zero)};
    for (const QString& path : rows) {
        SCOPED_TRACE(path.toStdString());
        // Each row starts with an empty record, which the count of exactly one box below relies
        // on.
        MsgBox::script({});
        bool shown = false;
        // Runs inside the dialog's own loop if the dialog wrongly opened, after the signal otherwise.
        QTimer::singleShot(0, [&] {
            if (auto* d = qobject_cast<Img2StlDlg*>(QApplication::activeModalWidget())) {
                shown = true;
                d->cancel().click();
            }
        });
        emit LoadDlgMgr::instance().imageSelected(path);
        // Lets the timer fire while the variables it captured by reference are still in scope.
        QCoreApplication::processEvents();
        EXPECT_FALSE(shown);
        ASSERT_EQ(1U, MsgBox::asked().size());
        // The path is expected character for character, including the angle brackets in the BMP's
        // name.
        EXPECT_EQ("Open image failed!\n" + path, MsgBox::asked().front().text);
    }
}

}  // namespace
