// A temp work folder that others could have prepared (a link in its place, another user's, one that
// anybody or its group may write in), with links planted there under every name that a slice driven
// in the real main window and the advertisement download from a server on 127.0.0.1 use: the run
// works in a private folder of its own, and the prepared folder, and what its links name, stay
// exactly as they were.
//
// The folder table is built once per process, so each kind of folder is one run of this program as a
// child: the parent prepares the home, starts the child, plants the links under the names that
// carry the child's process id (anyone can see it) and only then lets the child go on; the child
// slices and downloads in its window; the parent compares afterwards.
#include "OverlayTestKit.h"
#include "WindowTestKit.h"
#include "WindowTestStart.h"
#include "ui/slice/tests/SliceTestKit.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

#include "app/PathTable.h"
#include "base/PrivateFolder.h"
#include "testkit/FolderEntries.h"
#include "ui/online/tests/TestServer.h"

namespace {

MainWindow* theWindow = nullptr;

// Set for the child: the folder its print file goes to.
constexpr char kChildOutput[] = "MONDREL_TEMP_FOLDER_CHILD_OUTPUT";

bool isChild() { return !qEnvironmentVariableIsEmpty(kChildOutput); }

}  // namespace

MainWindow& window() { return *theWindow; }
const StartRecord& startRecord() {
    static const StartRecord none;
    return none;
}

namespace {

// The names a slice of one model (and the advertisement download) use in the temp work folder, for
// a process id: the engine bridge's files and lock, the replacing files' temporary names of those
// the program writes itself, the log, and the description with the lock file its reader takes.
std::vector<std::string> namesUsed(const std::string& pid) {
    std::vector<std::string> names = {"ui.log", "adInfo", "adInfo.lock", "SV_" + pid + ".lock"};
    for (const char* base : {"TVTemp", "TVTempThumb0", "TVTempThumb1", "TVTempConf", "TVTempErr", "TVTemp0", "TVTemp1",
                             "TVTempSup0", "TVTempSup1", "TVTempSlcR0", "TVTempSlcL0"}) {
        for (const char* suffix : {".gcode", ".x3g", ".svg", ".bmp", ".cfg", ".log", ".tvm", ".slc"})
            names.push_back(base + ("_" + pid) + suffix);
    }
    for (const std::string& written : {"TVTempConf_" + pid + ".cfg", "TVTemp0_" + pid + ".tvm"})
        for (int n = 0; n < 16; ++n) names.push_back(written + ".part" + pid + "-" + std::to_string(n));
    return names;
}

struct FolderKind {
    const char* name;
    // Makes the temp work folder at path (a link to target where it is one); false when this
    // machine cannot make the case.
    bool (*make)(const std::string& path, const std::string& target);
    bool throughLink;
};

void PrintTo(const FolderKind& kind, std::ostream* out) { *out << kind.name; }

const FolderKind kKinds[] = {
    {"linked",
     [](const std::string& p, const std::string& target) {
         return mkdir(target.c_str(), 0700) == 0 && symlink(target.c_str(), p.c_str()) == 0;
     },
     true},
    // Only root can hand a folder to another user (nobody).
    {"anotherUsers",
     [](const std::string& p, const std::string&) {
         return geteuid() == 0 && mkdir(p.c_str(), 0755) == 0 && chmod(p.c_str(), 0755) == 0 &&
                chown(p.c_str(), 65534, 65534) == 0;
     },
     false},
    {"writableByAll", [](const std::string& p, const std::string&) { return mkdir(p.c_str(), 0700) == 0 && chmod(p.c_str(), 01777) == 0; },
     false},
    {"writableByGroup", [](const std::string& p, const std::string&) { return mkdir(p.c_str(), 0700) == 0 && chmod(p.c_str(), 0770) == 0; },
     false},
};

class TempFolderWindow : public testing::TestWithParam<FolderKind> {};

TEST_P(TempFolderWindow, ASliceAndADownloadLeaveItAndWhatItsLinksNameAsTheyWere) {
    if (isChild()) GTEST_SKIP() << "the child runs only its own part";
    const FolderKind& kind = GetParam();
    testkit::TempDir home;
    const std::string folder = home.file(".cache/Mondrel");
    const std::string real = kind.throughLink ? home.file("elsewhere") : folder;
    std::filesystem::create_directories(home.file(".cache"));
    std::filesystem::create_directories(home.file("tmp"));
    std::filesystem::create_directories(home.file("out"));
    std::filesystem::create_directories(home.file("targets"));
    ASSERT_TRUE(kind.make(folder, real)) << "cannot make the case here";

    ServedFolder served;
    ASSERT_TRUE(served.write("pics/ad.png", "a picture"));
    const QDateTime now = QDateTime::currentDateTime();
    ASSERT_TRUE(served.writeDescription(
        "adInfo", QStringLiteral("version=1.0\nid=ad-temp\nbeginTime=%1\nendTime=%2\n[item0]\nurl_en_US=none\n"
                                 "img_en_US=%3/pics/ad.png\n")
                      .arg(now.addSecs(-600).toString(Qt::ISODate), now.addSecs(3600).toString(Qt::ISODate),
                           served.server().url(""))
                      .toUtf8()));

    const QString homePath = QString::fromStdString(home.path().string());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", homePath);
    env.insert("XDG_CONFIG_HOME", homePath + "/.config");
    env.insert("XDG_CACHE_HOME", homePath + "/.cache");
    env.insert("TMPDIR", homePath + "/tmp");
    env.insert("MONDREL_SERVICE_HOST", served.server().hostAndPort());
    env.insert(kChildOutput, homePath + "/out");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TempFolderChild.*")});
    ASSERT_TRUE(child.waitForStarted(30000));

    // Every other name a link to a file elsewhere, the others dangling; and what a copy of another
    // user that ended left.
    const std::vector<std::string> names = namesUsed(std::to_string(child.processId()));
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string target = home.file("targets/" + names[i]);
        if (i % 2 == 0) testkit::writeFile(target, "planted target " + std::to_string(i));
        ASSERT_EQ(symlink(target.c_str(), (real + "/" + names[i]).c_str()), 0) << names[i];
    }
    testkit::writeFile(real + "/TVTemp_2147483646.gcode", "G1 X1\n");
    if (geteuid() == 0) {
        ASSERT_EQ(chown((real + "/TVTemp_2147483646.gcode").c_str(), 65534, 65534), 0);
    }
    struct stat folderBefore {};
    ASSERT_EQ(lstat(folder.c_str(), &folderBefore), 0);
    const auto before = testkit::entriesIn(real);
    const auto targetsBefore = testkit::entriesIn(home.file("targets"));

    child.write("go\n");
    child.closeWriteChannel();
    ASSERT_TRUE(child.waitForFinished(300000)) << "the child did not end";
    EXPECT_EQ(QProcess::NormalExit, child.exitStatus());
    EXPECT_EQ(0, child.exitCode()) << "the child's slice or download failed (its output above)";

    struct stat folderAfter {};
    ASSERT_EQ(lstat(folder.c_str(), &folderAfter), 0);
    EXPECT_EQ(folderBefore.st_mode, folderAfter.st_mode);
    EXPECT_EQ(folderBefore.st_uid, folderAfter.st_uid);
    EXPECT_EQ(before, testkit::entriesIn(real));
    EXPECT_EQ(targetsBefore, testkit::entriesIn(home.file("targets")));
    EXPECT_EQ(0, QDir(QString::fromStdString(home.file("tmp"))).entryList({"Mondrel-*"}, QDir::AllEntries | QDir::System).size())
            << "the run's own folder is removed as it ends";
}

INSTANTIATE_TEST_SUITE_P(Kinds, TempFolderWindow, testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

QAbstractButton* printButton() { return window().overlayMenu().findChild<QAbstractButton*>(QStringLiteral("printBtn")); }

// The child's part: a slice through the Print button with the print file named in the save dialog,
// and the advertisement that the window's worker downloads once the first guide is closed.
TEST(TempFolderChild, SlicesAndDownloads) {
    if (!isChild()) GTEST_SKIP() << "run as a child by TempFolderWindow";
    const QString temp = PathTable::path(TempDir);
    EXPECT_TRUE(temp.startsWith(qEnvironmentVariable("TMPDIR") + "/Mondrel-")) << temp.toStdString();
    EXPECT_TRUE(base::isPrivateFolder(QFile::encodeName(temp).toStdString()));
    EXPECT_NE(-1, PathTable::tempFolderNote().indexOf("not private")) << PathTable::tempFolderNote().toStdString();

    freshPlate();
    UiStateMgr::instance().setMachineId(9, nullptr);
    ConfigMgr::instance().slice = SliceConfig();
    const QString output = qEnvironmentVariable(kChildOutput) + "/cube.gx";
    ASSERT_TRUE(runJob([] { LoadDlgMgr::instance().loadFile(dataFile("slicing/cube.stl")); })
                    .contains(QStringLiteral("finished")));
    whenModal<SliceDlg>([&](SliceDlg* d) {
        nameInSaveDialog(output);
        d->okButton().click();
    });
    TaskRecorder recorder;
    printButton()->click();
    recorder.waitStoped(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(2, recorder.events.count(QStringLiteral("finished"))) << recorder.events.join('|').toStdString();
    const QByteArray file = contents(output);
    ASSERT_GT(file.size(), 58);
    EXPECT_EQ("BM", file.mid(static_cast<int>(u32At(file, 16)), 2)) << "the thumbnail reached the print file";

    const QString cached = joinPath(PathTable::path(AdDir), QStringLiteral("adInfo"));
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(cached); })) << "no advertisement downloaded";
    EXPECT_EQ("a picture", contents(joinPath(PathTable::path(AdDir), QStringLiteral("ad.png"))));
    MsgBox::stopScript();
}

MainWindow* startWindow() {
    ConfigMgr::instance().general.autoLayout = true;
    whenModal<MSelectDlg>([](MSelectDlg* dialog) { dialog->okButton()->click(); });
    theWindow = new MainWindow;
    windowtest::showAndWait(*theWindow);
    QCoreApplication::processEvents();
    windowtest::closeFirstGuide(*theWindow);
    return theWindow;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    if (!isChild()) {
        QCoreApplication app(argc, argv);
        return RUN_ALL_TESTS();
    }
    // The parent plants its links once the child's process id is known; nothing is built before.
    std::string go;
    std::getline(std::cin, go);
    const testkit::OwnXServer server("1920x1440x24");
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    base::waitForOtherThreadsAtExit();
    Application app(argc, argv);
    startWindow();
    const int result = RUN_ALL_TESTS();
    MsgBox::script({QMessageBox::No});
    theWindow->close();
    delete theWindow;
    return result;
}
