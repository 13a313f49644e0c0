// The firmware dialog over a firmware manager of the test's own folders: what it lists and shows,
// which links of the notes open, what OK refuses, and that the job gets a private copy of the
// checked bytes which is gone when the job ends; and the size rule of the online dialogs.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>

#include "DialogKit.h"
#include "PtyBoard.h"
#include "Stk500v2Board.h"
#include "TestServer.h"
#include "app/ConfigMgr.h"
#include "app/MsgBox.h"
#include "app/PathTable.h"
#include "app/TaskFirmware.h"
#include "app/TaskMgr.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "testkit/ShotKit.h"
#include "testkit/TempDir.h"
#include "ui/online/FeedbackDlg.h"
#include "ui/online/FirmwareDlg.h"

namespace {

// Also the name of the subfolder that the helpers below write to, under both the installed and the
// cache folder.
const QString kType = QStringLiteral("Mondrel UNO");  // machine 9 has no firmware names of its own

// Lower-case hex, the form in which download() stores the digest beside the firmware.
QString sha1(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// The texts of the message boxes since the last MsgBox::script() call, oldest first. A new script
// empties the record, so a test that scripts its own answers starts counting from there.
QStringList askedTexts() {
    QStringList texts;
    for (const MsgBox::Asked& a : MsgBox::asked()) texts << a.text;
    return texts;
}

QStringList items(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
    return texts;
}

// A job that holds the task thread until released.
class HoldingTask : public TaskBase {
public:
    QString name() const override { return QStringLiteral("hold"); }
    // Polls every 5 ms, so the task thread stays busy until a test sets released. The test must do
    // that and wait for the thread before its HoldingTask leaves the scope.
    void run() override {
        while (!released.load()) QThread::msleep(5);
    }
    std::atomic<bool> released{false};
};

// Each test gets fresh folders and a manager that is never started, so nothing is fetched in the
// background: whatever the dialog lists was written by install() or download().
class FirmwareDlgTest : public testing::Test {
protected:
    void SetUp() override {
        // The helpers name their notes files with the _en_US ending, so the language has to match
        // for the notes to be found.
        ConfigMgr::instance().general.language = "en_US";
        UiStateMgr::instance().setMachineId(9, nullptr);
        installed = QString::fromStdString(work.file("installed"));
        cache = QString::fromStdString(work.file("cache"));
        mgr = std::make_unique<FirmwareMgr>(installed, cache);
        // No answers are prepared here; a test that expects a question scripts its own before the
        // dialog opens.
        MsgBox::script({});
    }
    void TearDown() override { MsgBox::stopScript(); }

    // Firmware as shipped with the program: a .bin and its notes, with no digest file.
    void install(const QString& baseName, const QByteArray& notes = "installed notes") {
        writeTestFile(installed + "/" + kType + "/" + baseName + ".bin", "installed " + baseName.toUtf8());
        writeTestFile(installed + "/" + kType + "/" + baseName + "_en_US.intro", notes);
    }
    // Firmware as a finished download leaves it: the .bin, its digest in .bin.sha1 and the notes.
    // The digest is written first, so the .bin never lies there without one. The content is
    // "downloaded " plus the base name, which lets a test tell these bytes from installed ones.
    // Returns the path of the .bin, so that a test can change it later.
    QString download(const QString& baseName, const QByteArray& notes) {
        const QByteArray bytes = "downloaded " + baseName.toUtf8();
        const QString bin = cache + "/" + kType + "/" + baseName + ".bin";
        writeTestFile(bin + ".sha1", sha1(bytes).toLatin1());
        writeTestFile(bin, bytes);
        writeTestFile(cache + "/" + kType + "/" + baseName + "_en_US.intro", notes);
        return bin;
    }
    // The dialog over the test's manager, opened; the body runs once it shows.
    int runDialog(FirmwareDlg& dlg, const std::function<void(FirmwareDlg*)>& body) {
        // Replaces any source set earlier; a test with a source of its own has to run the dialog
        // itself.
        dlg.setSource(std::make_unique<FirmwareSource>(*mgr));
        ModalAnswer<FirmwareDlg> answer([&](FirmwareDlg* d) {
            body(d);
            // A body that leaves the dialog open would keep exec() from returning. If d->onOk()
            // has already closed it, the result of that stands.
            if (d->isVisible()) d->reject();
        });
        return dlg.exec();
    }
    // The private copies are made below the PathTable folder, not in this test's cache folder.
    // Their names start with a dot, so without QDir::Hidden the list would be empty even while a
    // copy exists.
    static QStringList flashFolders() {
        return QDir(PathTable::path(FirmwareCacheDir)).entryList({".flash-*"}, QDir::AllEntries | QDir::Hidden);
    }

    // Declared before mgr and so destroyed after it: the folders outlive the manager that works on
    // them.
    testkit::TempDir work;
    QString installed, cache;
    std::unique_ptr<FirmwareMgr> mgr;
};

TEST_F(FirmwareDlgTest, ListsDownloadsFirstWithTheirNotesAndOpensOnlyWebLinks) {
    install("x_20170101");
    // The line break must come out as <br/> in the label, and the two links differ in scheme: one
    // local file, one web address.
    download("x_20180101", "Faster homing\n<a href='file:///etc/passwd'>local</a> <a href='https://example.invalid/n'>web</a>");
    UrlCatcher urls;
    FirmwareDlg dlg;
    runDialog(dlg, [&](FirmwareDlg* d) {
        auto* combo = d->findChild<QComboBox*>("firmware");
        // A failed ASSERT leaves just this lambda; runDialog then still closes the dialog, so the
        // test goes on after it.
        ASSERT_TRUE(combo);
        EXPECT_EQ(QStringList({"x_20180101", "x_20170101"}), items(combo));
        EXPECT_EQ(QStringList({UiStateMgr::instance().machine()->name}), items(d->findChild<QComboBox*>("machineType")));
        EXPECT_TRUE(d->findChild<QComboBox*>("serialPort")->isHidden());
        auto* notes = qobject_cast<QLabel*>(d->findChild<QScrollArea*>("notes")->widget());
        ASSERT_TRUE(notes);
        // One and a half times the first pixel size, in whole numbers: 13 would give 39 / 2 = 19.
        const int lineHeight = UiStateMgr::instance().pixels()[0] * 3 / 2;
        EXPECT_TRUE(notes->text().startsWith(QStringLiteral("<p style='line-height:%1px'>Faster homing<br/>").arg(lineHeight)))
            << notes->text().toStdString();
        // Emitting the signal stands for a click. Both links are tried, and the catcher must end
        // up with the web one alone.
        emit notes->linkActivated("file:///etc/passwd");
        emit notes->linkActivated("https://example.invalid/n");

        // A download finishing while the dialog is open goes to the top.
        download("x_20190101", "newest");
        d->onFirmwareDownloaded();
        EXPECT_EQ(QStringList({"x_20190101", "x_20180101", "x_20170101"}), items(combo));
        // Index 2 is x_20170101, the installed file, whose notes differ from those of the
        // downloads.
        combo->setCurrentIndex(2);
        // Looked up again instead of using the old pointer, so the check holds even if the scroll
        // area was given another label.
        notes = qobject_cast<QLabel*>(d->findChild<QScrollArea*>("notes")->widget());
        EXPECT_TRUE(notes->text().contains("installed notes"));
    });
    // Has to stop the test when the count is wrong, because the next line reads the first element.
    ASSERT_EQ(1u, urls.opened.size());
    EXPECT_EQ(QUrl("https://example.invalid/n"), urls.opened[0]);
    EXPECT_EQ(QStringList({UiTextTable::text(487)}), askedTexts());
    // Empties the record, so the same single text below comes from the second call and not from
    // the one made while the dialog was open.
    MsgBox::script({});
    dlg.onFirmwareDownloaded();  // closed: the message only
    EXPECT_EQ(QStringList({UiTextTable::text(487)}), askedTexts());
}

TEST_F(FirmwareDlgTest, OkRefusesWhenNoFirmwareOrAChangedDownloadIsChosen) {
    struct Row {
        const char* name;
        bool offerDownload;
        // Only the number of entries counts: the loop below scripts one Yes for each.
        QStringList answers;
        QStringList texts;
        QStringList listedAfter;
    };
    const Row rows[] = {
        {"no firmware", false, {}, {UiTextTable::text(502)}, {}},
        {"download changed after listing", true, {"Yes"}, {UiTextTable::text(481), UiTextTable::text(502)}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The download of one row must not be offered in the next; nothing is installed in this
        // test, so the first row has an empty list.
        QDir(cache).removeRecursively();
        std::deque<QMessageBox::StandardButton> answers;
        for (int i = 0; i < row.answers.size(); ++i) answers.push_back(QMessageBox::Yes);
        MsgBox::script(answers);
        const QString bin = row.offerDownload ? download("x_20180101", "notes") : QString();
        FirmwareDlg dlg;
        runDialog(dlg, [&](FirmwareDlg* d) {
            // Written after the dialog has listed the file, so the entry is still offered while
            // its bytes no longer match the .sha1. OK asks 481, the scripted Yes follows, the new
            // check fails with 502 and the entry drops out of the list.
            if (!bin.isEmpty()) writeTestFile(bin, "tampered");
            d->onOk();
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(row.listedAfter, items(d->findChild<QComboBox*>("firmware")));
        });
        EXPECT_EQ(row.texts, askedTexts());
        EXPECT_FALSE(TaskMgr::instance().isBusy());
        EXPECT_TRUE(flashFolders().isEmpty());
    }
}

TEST_F(FirmwareDlgTest, BusyTaskThreadRefusesToOpen) {
    HoldingTask hold;
    // Queued before the dialog is opened, so the refusal comes from opening it and not from OK.
    ASSERT_TRUE(TaskMgr::instance().addTask(&hold));
    install("x_20170101");
    FirmwareDlg dlg;
    int shown = 0;
    // 0 is QDialog::Rejected. The body must not run at all, which the counter shows.
    EXPECT_EQ(0, runDialog(dlg, [&](FirmwareDlg*) { ++shown; }));
    EXPECT_EQ(0, shown);
    EXPECT_EQ(QStringList({UiTextTable::text(534)}), askedTexts());
    hold.released = true;
    // The task lives on this stack, so the thread has to be done with it before the test returns;
    // the events it queued are then delivered here and not in a later test.
    TaskMgr::instance().waitIdle(-1);
    QCoreApplication::processEvents();
}

// A job that starts between opening and OK: the refusal is told and the dialog stays for another try.
TEST_F(FirmwareDlgTest, RefusedSubmissionKeepsTheDialogOpen) {
    install("x_20170101");
    HoldingTask hold;
    MsgBox::script({QMessageBox::Yes});
    FirmwareDlg dlg;
    runDialog(dlg, [&](FirmwareDlg* d) {
        // Added from inside the body, when the check made on opening has already passed.
        ASSERT_TRUE(TaskMgr::instance().addTask(&hold));
        d->onOk();
        EXPECT_TRUE(d->isVisible());
        // The refused job must not leave its private copy behind.
        EXPECT_TRUE(flashFolders().isEmpty());
    });
    EXPECT_EQ(QStringList({UiTextTable::text(481), UiTextTable::text(534)}), askedTexts());
    hold.released = true;
    TaskMgr::instance().waitIdle(-1);
    QCoreApplication::processEvents();
}

// Without a printer link the upload fails: the job ends with 527 and no success box, and the private
// copy it was given held the checked bytes and is gone afterwards.
TEST_F(FirmwareDlgTest, JobGetsAPrivateCopyOfTheCheckedBytes) {
    const QString bin = download("x_20180101", "notes");
    QByteArray copied;
    QString copyPath;
    // Without a receiver object the lambda is called directly in the emitting thread, while the
    // signal is still being sent. The copy is thus read at the start of the job, before it can be
    // removed at the end.
    const auto started = QObject::connect(&TaskMgr::instance(), &TaskMgr::taskStarted, [&] {
        const QStringList folders = flashFolders();
        // With no folder or several, copied stays empty and the comparison further down fails.
        if (folders.size() != 1) return;
        const QDir dir(PathTable::path(FirmwareCacheDir) + "/" + folders[0]);
        copyPath = dir.filePath("x_20180101.bin");
        QFile file(copyPath);
        if (file.open(QIODevice::ReadOnly)) copied = file.readAll();
    });
    QSignalSpy errored(&TaskMgr::instance(), &TaskMgr::taskErrored);
    QSignalSpy stopped(&TaskMgr::instance(), &TaskMgr::taskStoped);
    MsgBox::script({QMessageBox::Yes});
    FirmwareDlg dlg;
    const int result = runDialog(dlg, [&](FirmwareDlg* d) { d->onOk(); });
    EXPECT_EQ(QDialog::Accepted, result);
    // The spy counts on the task thread; the dialog hears of the end through the GUI thread's queue.
    ASSERT_TRUE(waitUntil([&] { return stopped.count() == 1; }));
    // The folder goes when the GUI thread handles the end of the job, which can be later than the
    // spy's count, so this waits instead of looking once.
    EXPECT_TRUE(waitUntil([&] { return flashFolders().isEmpty(); }));
    // The lambda refers to locals of this test, while the task manager lives on; a later job would
    // otherwise write to variables that are gone.
    QObject::disconnect(started);
    EXPECT_EQ("downloaded x_20180101", copied);
    EXPECT_TRUE(copyPath.startsWith(QFileInfo(PathTable::path(FirmwareCacheDir)).absoluteFilePath()));
    ASSERT_EQ(1, errored.count());
    // The error is the second argument of the signal.
    EXPECT_EQ(UiTextTable::text(527), errored[0][1].value<TaskError>().message);
    EXPECT_EQ(QStringList({UiTextTable::text(481)}), askedTexts()) << "no success box";
    // What is deleted is the private copy; the download itself stays for another try.
    EXPECT_TRUE(QFile::exists(bin));
}

// A serial board (machine id 5, outside the catalogue) with its firmware installed as Intel HEX under
// the ".bin" name that the avrdude call reads.
class SerialSource : public FirmwareSource {
public:
    SerialSource(const FirmwareMgr& mgr, QString folder) : FirmwareSource(mgr), folder_(std::move(folder)) {}
    MachineDef machine() const override {
        MachineDef m;
        m.id = FirmwareDlg::kSerialMachineId;
        m.name = QStringLiteral("Serial board");
        m.usbProductId = 5;
        return m;
    }
    // Ignores the target and lists the Serial subfolder directly, since this machine is not in the
    // catalogue.
    QList<FirmwareFile> firmware(const FirmwareTarget&) const override {
        return listFirmwareFiles(folder_, QStringLiteral("Serial"), QStringLiteral("en_US"));
    }

private:
    QString folder_;
};

TEST_F(FirmwareDlgTest, SerialBoardIsFlashedByAvrdudeAfterYes) {
    QByteArray image;
    // A pattern that makes lost or swapped bytes show: i = 0 gives 11, i = 7 gives 270 & 255 = 14.
    // As 37 is odd, 256 different values pass before it repeats.
    for (int i = 0; i < 1500; ++i) image.append(static_cast<char>((i * 37 + 11) & 0xFF));
    const QString type = installed + "/Serial";
    writeTestFile(type + "/image.raw", image);
    writeTestFile(type + "/s_20200101_en_US.intro", "serial notes");
    // The board's firmware is made from the raw image, which is kept to compare with the flash.
    // QProcess::execute returns a negative value if objcopy cannot start or crashes, so that ends
    // the test too.
    ASSERT_EQ(0, QProcess::execute("objcopy", {"-I", "binary", "-O", "ihex", type + "/image.raw", type + "/s_20200101.bin"}));
    avrboard::Stk500v2Board board(avrboard::Fault::None);
    avrboard::PtyBoard pty(board);
    // Makes the pseudo terminal appear among the serial ports; it must be set before the dialog
    // lists them.
    setenv("MONDREL_EXTRA_SERIAL_PORTS", pty.devicePath().c_str(), 1);
    QSignalSpy stopped(&TaskMgr::instance(), &TaskMgr::taskStoped);
    // Yes answers the question 481, Ok the success message 488, in that order.
    MsgBox::script({QMessageBox::Yes, QMessageBox::Ok});
    FirmwareDlg dlg;
    dlg.setSource(std::make_unique<SerialSource>(*mgr, installed));
    // Not runDialog(), which would replace the serial source by the plain one.
    ModalAnswer<FirmwareDlg> answer([&](FirmwareDlg* d) {
        auto* ports = d->findChild<QComboBox*>("serialPort");
        EXPECT_FALSE(ports->isHidden());
        // findText() gives -1 if the port is not listed, which leaves no port selected.
        ports->setCurrentIndex(ports->findText(QString::fromStdString(pty.devicePath())));
        EXPECT_EQ(QStringList({"s_20200101"}), items(d->findChild<QComboBox*>("firmware")));
        d->onOk();
        if (d->isVisible()) d->reject();
    });
    EXPECT_EQ(QDialog::Accepted, dlg.exec()) << askedTexts().join("|").toStdString();
    ASSERT_EQ(1, answer.count);
    ASSERT_TRUE(waitUntil([&] { return stopped.count() == 1 && flashFolders().isEmpty(); }));
    QCoreApplication::processEvents();
    // Keeps the port, which ends with this test, out of the dialogs of later tests.
    unsetenv("MONDREL_EXTRA_SERIAL_PORTS");
    EXPECT_EQ(QStringList({UiTextTable::text(481), UiTextTable::text(488)}), askedTexts());
    const std::vector<uint8_t> flashed = board.writtenFlash();
    // The flash may hold more than the image, but never less; the next line reads image.size()
    // bytes from it.
    ASSERT_GE(flashed.size(), static_cast<size_t>(image.size()));
    EXPECT_EQ(image, QByteArray(reinterpret_cast<const char*>(flashed.data()), image.size()));
}

// The size rule of each font level; in English and German at each level every text fits, and with
// MONDREL_SHOT_DIR set a picture of each window.
TEST_F(FirmwareDlgTest, DialogsFollowTheFontLevelAndFitTheirTexts) {
    install("x_20170101", "Faster homing\nQuieter fans\n<a href='https://example.invalid/n'>Release notes</a>");
    const auto check = [](QWidget* w, const QString& name) { testkit::checkAndShoot(*w, name); };
    testkit::forEveryLanguageAndLevel([&](const QString& prefix) {
        const int level = UiStateMgr::instance().fontSize();
        // Both dialogs are built anew inside the loop, so that each is laid out under the language
        // and level just set.
        FeedbackDlg feedback;
        FirmwareDlg firmware;
        testkit::styleAsWindow(feedback);
        testkit::styleAsWindow(firmware);
        runDialog(firmware, [&](FirmwareDlg* d) {
            // Indexed by the font level, 0 to 2.
            const QSize areas[] = {{450, 210}, {625, 305}, {900, 420}};
            EXPECT_EQ(areas[level], d->findChild<QScrollArea*>("notes")->size());
            check(d, QStringLiteral("firmware-") + prefix);
        });
        feedback.show();
        QCoreApplication::processEvents();
        auto* plus = feedback.findChildren<QPushButton*>().value(0);
        // The first button is just a starting value; the one marked "+" is what gets measured.
        for (QPushButton* b : feedback.findChildren<QPushButton*>()) {
            if (b->text() == "+") plus = b;
        }
        // 64, 96 and 128 pixels for levels 0, 1 and 2.
        EXPECT_EQ(64 + 32 * level, plus->width());
        check(&feedback, QStringLiteral("feedback-") + prefix);
        feedback.hide();
        auto* progress = feedback.findChild<FeedbackProgDlg*>();
        progress->setProgerss(40);
        progress->show();
        QCoreApplication::processEvents();
        // 300, 450 and 600 pixels for levels 0, 1 and 2.
        EXPECT_EQ(300 + 150 * level, progress->findChild<QProgressBar*>()->width());
        check(progress, QStringLiteral("feedback-progress-") + prefix);
        // The qualified name runs QDialog's own done(), whatever FeedbackProgDlg may do in an
        // override.
        progress->QDialog::done(QDialog::Accepted);
    });
}

}  // namespace
