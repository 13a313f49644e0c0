// The window as the program shows it: the plate drawn in the view, and the real program keeping
// its recent files, window geometry and view options from one run to the next.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QSettings>

#include "WindowTestKit.h"
#include "app/FileNameCodec.h"
#include "testkit/TempDir.h"

namespace {

// The number of distinct colours in the picture: one or two for a cleared or failed view.
int colourCount(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) colours.insert(image.pixel(x, y));
    return colours.size();
}

TEST(WindowView, ThePlateIsDrawnInTheView) {
    freshScene();
    QWidget* viewport = window().view().viewport();
    viewport->repaint();
    QCoreApplication::processEvents();
    const QImage picture = QGuiApplication::primaryScreen()->grabWindow(viewport->winId()).toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(colourCount(picture), 16) << "a plate in perspective has shades";
    MsgBox::stopScript();
}

// The window is sized before it is on the screen (the view's context was made current at another
// size), and the user resizes it; each time the view must show the whole picture, not a frame kept
// from before, and keep showing it when only the overlay asks for a paint.
TEST(WindowView, AfterTheStartAndEachResizeTheViewShowsAFreshFrame) {
    EXPECT_EQ(startRecord().viewPixelsOffFreshFrame, 0) << "at the start";
    freshScene();
    const QSize start = window().size();
    for (const QSize& size : {start + QSize(160, 120), start}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        window().resize(size);
        for (int i = 0; i < 1000 && window().size() != size; ++i) QTest::qWait(10);
        QCoreApplication::processEvents();
        ASSERT_EQ(window().size(), size);
        // As an overlay widget's paint: the kept frame, if there is one.
        window().view().viewport()->repaint();
        EXPECT_EQ(viewPixelsOffFreshFrame(), 0);
    }
    MsgBox::stopScript();
}

class ProgramRestart : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    }

    // Runs the program, which closes itself once its start-up jobs ended; its exit code.
    int run(const QStringList& arguments, const QStringList& extraEnv = {}, const QString& folder = {}) {
        QProcess program;
        if (!folder.isEmpty()) program.setWorkingDirectory(folder);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : extraEnv) env.insert(entry.section('=', 0, 0), entry.section('=', 1));
        env.insert("HOME", home());
        env.insert("XDG_CONFIG_HOME", home() + "/.config");
        env.insert("XDG_CACHE_HOME", home() + "/.cache");
        env.insert("MONDREL_TEST_HOOK", "close");
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(MONDREL_BINARY_DIR "/ui/main/mondrel"), arguments);
        EXPECT_TRUE(program.waitForFinished(120000)) << "program did not end";
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }

    QString home() const { return QString::fromStdString(dir_.path().string()); }
    QString configFile() const { return home() + "/.config/Mondrel/config"; }
    // The program's standard output goes to its log.
    QString log() const {
        QFile file(home() + "/.cache/Mondrel/ui.log");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    testkit::TempDir dir_;
};

// A stored window rectangle that does not fit the screen (one as large as the numbers go made a
// window the X server could not allocate, and the program crashed on closing) is fitted to it.
TEST_F(ProgramRestart, RecentFilesGeometryAndViewOptionsSurviveARestart) {
    {
        QSettings config(configFile(), QSettings::IniFormat);
        config.setValue("version", "3.26.3");
        config.setValue("general_/autoLayout", true);
        config.setValue("general_/fontSize", 0);  // the smallest minimum size, below the rectangles
        config.setValue("history/orthographicView", true);
        config.setValue("history/showOutline", true);
        config.setValue("history/showSteepOverhang", true);
    }
    const QString cube = QStringLiteral(MONDREL_TEST_DATA "/mesh/openscad-cube.stl");
    const QRect fits(60, 80, 900, 700);
    const QRect beyond(-99999, -99999, 2147483647, 2147483647);
    const struct {
        const char* name;
        QStringList arguments;
        QRect stored;
        bool kept;  // else fitted to the screen
    } runs[] = {
        {"a run that loads a model", {cube}, fits, true},
        {"a run that loads nothing, sized beyond the screen", {}, beyond, false},
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const auto& row : runs) {
        SCOPED_TRACE(row.name);
        QSettings(configFile(), QSettings::IniFormat).setValue("history/windowRect", row.stored);
        ASSERT_EQ(run(row.arguments), 0);
        const QSettings config(configFile(), QSettings::IniFormat);
        EXPECT_EQ(config.value("version").toString(), "3.26.3");
        EXPECT_EQ(config.value("history/recentFile").toStringList(), QStringList{cube});
        const QRect saved = config.value("history/windowRect").toRect();
        if (row.kept) EXPECT_EQ(saved, row.stored);
        else EXPECT_TRUE(screen.contains(saved) && saved.width() >= 800 && saved.height() >= 600);
        EXPECT_TRUE(config.value("history/orthographicView").toBool());
        EXPECT_TRUE(config.value("history/showOutline").toBool());
        EXPECT_FALSE(config.value("history/showSliceOutline").toBool());
        EXPECT_TRUE(config.value("history/showSteepOverhang").toBool());
    }
}

// A model named on the command line relative to the folder the program started in is kept in the
// recent files by its absolute path: started later from another folder holding a file of that name,
// the entry still stands for the first one. A name with ".." after a linked folder names the file
// beside the link's target, as the shell reads it, and that file is loaded and kept.
TEST_F(ProgramRestart, ARelativeNameGoesIntoTheRecentFilesAbsolute) {
    {
        QSettings config(configFile(), QSettings::IniFormat);
        config.setValue("version", "3.26.3");
        config.setValue("general_/autoLayout", true);
        config.setValue("general_/fontSize", 0);
    }
    const QString data = QStringLiteral(MONDREL_TEST_DATA);
    ASSERT_TRUE(QDir().mkpath(home() + "/target/real"));
    ASSERT_TRUE(QFile::copy(data + "/mesh/openscad-cube.stl", home() + "/target/part.stl"));
    const struct {
        const char* folder;
        const char* given;
        QString named;  // the file the kept name must stand for
    } runs[] = {
        {"first", "part.stl", home() + "/first/part.stl"},
        {"second", "part.stl", home() + "/second/part.stl"},
        {"third", "lnk/../part.stl", home() + "/target/part.stl"},
    };
    QStringList expected;
    for (const auto& row : runs) {
        SCOPED_TRACE(row.folder);
        const QString path = home() + "/" + row.folder;
        ASSERT_TRUE(QDir().mkpath(path));
        if (row.named.startsWith(path)) {
            ASSERT_TRUE(QFile::copy(data + "/mesh/openscad-cube.stl", path + "/part.stl"));
        } else {
            // Beside the link a file of that name that no model reader takes.
            testkit::writeFile((path + "/part.stl").toStdString(), "not a model");
            ASSERT_TRUE(QFile::link(home() + "/target/real", path + "/lnk"));
        }
        ASSERT_EQ(run({QString::fromLatin1(row.given)}, {}, path), 0);
        const QStringList recent = QSettings(configFile(), QSettings::IniFormat).value("history/recentFile").toStringList();
        ASSERT_EQ(recent.size(), expected.size() + 1) << recent.join(", ").toStdString();
        EXPECT_EQ(QFileInfo(recent.back()).canonicalFilePath(), QFileInfo(row.named).canonicalFilePath());
        EXPECT_TRUE(recent.back().startsWith('/')) << recent.back().toStdString();
        EXPECT_EQ(recent.mid(0, expected.size()), expected);
        expected.append(recent.back());
        EXPECT_FALSE(log().contains("Fail To Load")) << log().toStdString();
    }
}

// Linux names are bytes. A model and a print file whose names are no UTF-8, named on the command
// line, load from the files they name, never from the file that the name with U+FFFD in place of
// its byte names (a copy planted here), and the recent files keep those bytes.
TEST_F(ProgramRestart, NamesThatAreNoUtf8OpenTheFilesTheyName) {
    {
        QSettings config(configFile(), QSettings::IniFormat);
        config.setValue("version", "3.26.3");
        config.setValue("general_/autoLayout", true);
        config.setValue("general_/fontSize", 0);
    }
    const QByteArray folder = QFile::encodeName(home()) + "/names/";
    ASSERT_TRUE(QDir().mkpath(home() + "/names"));
    const QString data = QStringLiteral(MONDREL_TEST_DATA);
    const struct {
        const char* name;
        QByteArray file;
        QString copyOf;
    } rows[] = {
        {"a model", "model\xff.stl", data + "/mesh/openscad-cube.stl"},
        {"a print file", "print\xff.gx", data + "/gcode/prusa-box.gx"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray path = folder + row.file;
        const QByteArray decoy = folder + QByteArray(row.file).replace('\xff', "\xef\xbf\xbd");
        ASSERT_TRUE(QFile::copy(row.copyOf, QFile::decodeName(path)));
        ASSERT_TRUE(QFile::copy(row.copyOf, QFile::decodeName(decoy)));
        QSettings(configFile(), QSettings::IniFormat).remove("history/recentFile");

        ASSERT_EQ(run({QFile::decodeName(path)}), 0);
        const QString output = log();
        EXPECT_FALSE(output.contains("Fail To Load")) << output.toStdString();
        const QStringList stored = QSettings(configFile(), QSettings::IniFormat).value("history/recentFile").toStringList();
        QList<QByteArray> recent;
        QStringList shown;
        for (const QString& file : stored) {
            recent << QFile::encodeName(file);
            shown << shownName(file);
        }
        EXPECT_EQ(recent, QList<QByteArray>{path}) << shown.join(", ").toStdString();
    }
}

// The start-up check of the OpenGL version: llvmpipe passes it; with Mesa told to report 2.0 the
// warning comes before the window (the program's test hook answers it with OK, leaving the check on).
TEST_F(ProgramRestart, OldOpenGLIsWarnedOfBeforeTheWindow) {
    const struct {
        const char* name;
        QStringList env;
        bool warned;
    } rows[] = {
        {"the driver as it is", {}, false},
        {"OpenGL 2.0", {"MESA_GL_VERSION_OVERRIDE=2.0"}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        {
            QSettings config(configFile(), QSettings::IniFormat);
            config.setValue("version", "3.26.3");
            config.setValue("general_/showOpenGLExcept", true);
        }
        ASSERT_EQ(run({}, row.env), 0);
        const QString output = log();
        EXPECT_EQ(output.contains("OpenGL warning shown before the main window"), row.warned) << output.toStdString();
        EXPECT_FALSE(output.contains("OpenGL warning shown after")) << output.toStdString();
        EXPECT_TRUE(QSettings(configFile(), QSettings::IniFormat).value("general_/showOpenGLExcept").toBool());
    }
}

}  // namespace
