// The thumbnailer program as a file browser runs it: its ".thumbnailer" entries and file types
// installed into a temporary XDG data folder, the providers registered with --register, and each
// entry's Exec line run with the convention's substitutions.
#include <gtest/gtest.h>

#include <QImage>
#include <QMimeDatabase>
#include <QSettings>
#include <QStringList>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "Fixtures.h"
#include "ProviderHost.h"
#include "testkit/LongNames.h"
#include "testkit/TempDir.h"

using namespace thumb;
using namespace thumbtest;

namespace {

const std::string dataDir = std::string(MONDREL_SOURCE_DIR) + "/thumb-ext/thumbnailer/data";
const std::string programDir = std::filesystem::path(THUMBNAILER).parent_path().string();

// Runs a command line of words as bytes, without a shell, with the program's folder on PATH; its
// standard error goes to the file `errors` when one is named. A run still going after the guard's
// time is killed and gives -1, so a hang fails its test rather than holding up the suite.
int runWords(std::vector<std::string> words, std::chrono::seconds guard = std::chrono::minutes(10),
             const std::string& errors = std::string()) {
    if (words.empty()) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("PATH", (programDir + ":" + std::getenv("PATH")).c_str(), 1);
        if (!errors.empty() && !std::freopen(errors.c_str(), "w", stderr)) _exit(126);
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + guard;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int runArgs(const QStringList& args, std::chrono::seconds guard = std::chrono::minutes(10)) {
    std::vector<std::string> words;
    for (const QString& a : args) words.push_back(a.toStdString());
    return runWords(std::move(words), guard);
}

class Thumbnailer : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string xdg = dir_.path().string() + "/data";
        std::filesystem::create_directories(xdg + "/thumbnailers");
        std::filesystem::create_directories(xdg + "/mime/packages");
        for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
            const std::string name = entry.path().filename().string();
            const bool isEntry = entry.path().extension() == ".thumbnailer";
            std::filesystem::copy_file(entry.path(), xdg + (isEntry ? "/thumbnailers/" : "/mime/packages/") + name);
        }
        ASSERT_EQ(std::system(("update-mime-database " + xdg + "/mime >/dev/null 2>&1").c_str()), 0);
        setenv("XDG_DATA_HOME", xdg.c_str(), 1);
        setenv("MONDREL_THUMB_REGISTRY", (dir_.path().string() + "/registry").c_str(), 1);
        for (const char* lib : {THUMB_STLPEEK, THUMB_GXPEEK, THUMB_SVGXPEEK, THUMB_SVPPEEK})
            ASSERT_EQ(runArgs({"mondrel-thumbnailer", "--register", lib}), 0) << lib;
        xdg_ = xdg;
    }
    void TearDown() override {
        unsetenv("MONDREL_THUMB_REGISTRY");
        unsetenv("XDG_DATA_HOME");
    }

    // The Exec line of the entry that names the file's type, as a file browser picks it.
    QStringList execFor(const std::string& file) {
        const QString type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(file)).name();
        for (const auto& entry : std::filesystem::directory_iterator(xdg_ + "/thumbnailers")) {
            QSettings desktop(QString::fromStdString(entry.path().string()), QSettings::IniFormat);
            desktop.beginGroup("Thumbnailer Entry");
            const QStringList types = desktop.value("MimeType").toString().split(';', Qt::SkipEmptyParts);
            if (types.contains(type)) return desktop.value("Exec").toString().split(' ', Qt::SkipEmptyParts);
        }
        ADD_FAILURE() << "no entry for " << type.toStdString();
        return {};
    }

    // Runs the entry for a file at a size and reads the PNG it wrote.
    QImage thumbnail(const std::string& file, int size) {
        const QString output = QString::fromStdString(dir_.file("out.png"));
        std::filesystem::remove(output.toStdString());
        QStringList args;
        for (QString arg : execFor(file))
            args << arg.replace("%s", QString::number(size)).replace("%i", QString::fromStdString(file)).replace("%o", output);
        if (runArgs(args) != 0) return {};
        return QImage(output).convertToFormat(QImage::Format_ARGB32);
    }

    testkit::TempDir dir_;
    std::string xdg_;
};

TEST_F(Thumbnailer, EntriesGiveThePreviewsAndTheRenderedModel) {
    const std::string bmp24 = makeBmp(40, 30, 24), bmp32 = makeBmp(80, 60, 32);
    const std::pair<const char*, std::string> previews[] = {
        {"print.gx", makeGx(bmp24, bmp32)},
        {"resin.svgx", makeSvgx(bmp24, "")},
        {"project.svp", makeSvp(bmp32, bmp24)},
    };
    for (const auto& [name, bytes] : previews) {
        SCOPED_TRACE(name);
        testkit::writeFile(dir_.file(name), bytes);
        const std::string& shown = std::string(name) == "resin.svgx" ? bmp24 : bmp32;
        EXPECT_EQ(thumbnail(dir_.file(name), 128), qtDecoding(shown));
    }
    testkit::writeFile(dir_.file("model.scad"), "sphere(r=10,$fn=24);\n");
    ASSERT_EQ(std::system(("openscad -o " + dir_.file("model.stl") + " " + dir_.file("model.scad") + " >/dev/null 2>&1").c_str()), 0);
    thumbhost::ProviderEntry stl;
    ASSERT_TRUE(thumbhost::findProvider(".stl", &stl));
    const QImage rendered = thumbhost::runProvider(stl, dir_.file("model.stl"), 128).image;
    ASSERT_FALSE(rendered.isNull());
    EXPECT_EQ(thumbnail(dir_.file("model.stl"), 128), rendered);
}

// The GLX fallback draws the same picture under an X server; with no way to make a context the
// class is not available and the run fails.
TEST_F(Thumbnailer, StlPeekFallsBackToGlxAndFailsCleanlyWithoutAContext) {
    testkit::writeFile(dir_.file("model.scad"), "cube([10,20,30]);\n");
    ASSERT_EQ(std::system(("openscad -o " + dir_.file("model.stl") + " " + dir_.file("model.scad") + " >/dev/null 2>&1").c_str()), 0);
    const QStringList args = {"mondrel-thumbnailer", "-s", "96", QString::fromStdString(dir_.file("model.stl"))};
    ASSERT_EQ(runArgs(args + QStringList{QString::fromStdString(dir_.file("egl.png"))}), 0);
    setenv("MONDREL_STLPEEK_GL", "none", 1);
    EXPECT_EQ(runArgs(args + QStringList{QString::fromStdString(dir_.file("none.png"))}), 1);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("none.png")));
    setenv("MONDREL_STLPEEK_GL", "glx", 1);
    const bool haveDisplay = std::getenv("DISPLAY") != nullptr;
    const int glxRun = haveDisplay ? runArgs(args + QStringList{QString::fromStdString(dir_.file("glx.png"))}) : 0;
    unsetenv("MONDREL_STLPEEK_GL");
    if (!haveDisplay) GTEST_SKIP() << "no X display for the GLX fallback";
    EXPECT_EQ(glxRun, 0);
    EXPECT_EQ(QImage(QString::fromStdString(dir_.file("glx.png"))), QImage(QString::fromStdString(dir_.file("egl.png"))));
}

// A file that gives no thumbnail fails the run and leaves an earlier output as it was.
TEST_F(Thumbnailer, FailuresLeaveNoOutput) {
    testkit::writeFile(dir_.file("broken.gx"), makeGx(makeBmp(8, 8, 24), "").substr(0, 90));
    testkit::writeFile(dir_.file("keep.png"), "earlier");
    EXPECT_EQ(runArgs({"mondrel-thumbnailer", "-s", "64", QString::fromStdString(dir_.file("broken.gx")),
                       QString::fromStdString(dir_.file("keep.png"))}),
              1);
    EXPECT_EQ(testkit::readFile(dir_.file("keep.png")), "earlier");
    EXPECT_EQ(runArgs({"mondrel-thumbnailer", "-s", "64", "/nonexistent.txt", "/tmp/x.png"}), 1);
    EXPECT_EQ(runArgs({"mondrel-thumbnailer", "-s", "big", "a.gx", "b.png"}), 2);
    EXPECT_EQ(runArgs({"mondrel-thumbnailer", "--unregister", THUMB_GXPEEK}), 0);
    EXPECT_EQ(runArgs({"mondrel-thumbnailer", "--unregister", THUMB_GXPEEK}), 1);
}

// Linux names are bytes, and a file browser hands over any of them: each input opens by its own
// bytes and the PNG lands under the output's own bytes, with nothing written under another name;
// a failure names the file with its bytes that are no UTF-8 escaped.
TEST_F(Thumbnailer, NamesThatAreNoUtf8AreUsedAsTheirBytes) {
    const std::string bmp = makeBmp(40, 30, 24);
    testkit::writeFile(dir_.file("model.scad"), "cube([10,20,30]);\n");
    const std::string openscad = "openscad -o " + dir_.file("cube.stl") + " " + dir_.file("model.scad");
    ASSERT_EQ(std::system((openscad + " >/dev/null 2>&1").c_str()), 0);
    const struct {
        const char* name;
        std::string input;
        std::string bytes;
    } rows[] = {
        {"a print file", "print\xff.gx", makeGx(bmp, makeBmp(80, 60, 32))},
        {"a model in Latin-1", "M\xf6hre.stl", testkit::readFile(dir_.file("cube.stl"))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string folder = dir_.file("names");
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        testkit::writeFile(folder + "/" + row.input, row.bytes);
        const std::string output = folder + "/thumb\xfe.png";
        EXPECT_EQ(runWords({"mondrel-thumbnailer", "-s", "64", folder + "/" + row.input, output}), 0);
        std::vector<std::string> names = testkit::namesIn(folder);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{row.input, "thumb\xfe.png"}));
        EXPECT_FALSE(QImage::fromData(QByteArray::fromStdString(testkit::readFile(output)), "PNG").isNull());
    }
    const std::string broken = dir_.file("broken\xff.gx"), errors = dir_.file("errors.txt");
    testkit::writeFile(broken, makeGx(bmp, "").substr(0, 90));
    const std::vector<std::string> failing = {"mondrel-thumbnailer", "-s", "64", broken, dir_.file("out.png")};
    EXPECT_EQ(runWords(failing, std::chrono::minutes(10), errors), 1);
    EXPECT_NE(testkit::readFile(errors).find("no thumbnail of " + dir_.file("broken\\xff.gx")), std::string::npos)
        << testkit::readFile(errors);
}

// Anything but a regular file is refused at once: the open of a fifo would wait for a writer that
// never comes, until the file browser kills the thumbnailer.
TEST_F(Thumbnailer, AFifoIsRefusedAtOnce) {
    for (const char* name : {"pipe.stl", "pipe.gx", "pipe.svp", "pipe.svgx"}) {
        SCOPED_TRACE(name);
        const std::string fifo = dir_.file(name);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const std::string output = dir_.file(std::string(name) + ".png");
        EXPECT_EQ(runArgs({"mondrel-thumbnailer", "-s", "64", QString::fromStdString(fifo), QString::fromStdString(output)},
                          std::chrono::seconds(60)),
                  1);
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

}  // namespace
