/*
 * Checks the helpers that run as the program starts: which messages reach the log, what a fatal
 * error says, and how requests to open files find their handler. The message and log tests work on
 * the process's real standard output, so they capture or redirect it and put it back. The
 * application tests share one running Application and leave it without a handler, so the next one
 * starts with requests being held. A request left waiting there would turn up in a later test.
 */
#include "app/StartUp.h"

#include <QDebug>
#include <QFileOpenEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <unistd.h>

#include "app/Application.h"
#include "testkit/TempDir.h"

namespace {

TEST(StartUpTest, AppVersion) { EXPECT_EQ(appVersion(), "3.26.3"); }

// The match is strict up to the full stop and free after it: "No errors. and more" is dropped,
// while a small n or a missing full stop keeps the message.
TEST(StartUpTest, ShaderLinkSuccessIsDroppedExactlyAsWritten) {
    const struct {
        const char* message;
        bool logged;
    } rows[] = {
        {"QGLShader::link: \"No errors.\"", false},
        {"QGLShader::link: \"No errors. and more\"", false},
        {"QGLShader::link: \"no errors.\"", true},
        {"QGLShader::link: \"No errors", true},
        {"some warning", true},
        {u8"grüße", true},
    };
    for (const auto& row : rows) {
        QByteArray line;
        EXPECT_EQ(logLineFor(QString::fromUtf8(row.message), &line), row.logged) << row.message;
        if (row.logged) {
            // The line comes back as UTF-8 with no line end added, so the row with umlauts must
            // return byte for byte.
            EXPECT_EQ(line, QByteArray(row.message));
        }
    }
}

TEST(StartUpTest, OnlyFatalMessagesAlsoReachStandardError) {
    const QMessageLogContext context;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The handler is called directly because qFatal would end the test process after the message.
    messageHandler(QtWarningMsg, context, QStringLiteral("a warning"));
    messageHandler(QtFatalMsg, context, QStringLiteral("no platform plugin"));
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(err, "no platform plugin\n");
    EXPECT_EQ(out, "a warning\nno platform plugin\n");
}

// The out of memory text belongs to bad_alloc itself; a class derived from it speaks through its
// own what(), like other exceptions. Null gives the text for an unknown error.
TEST(StartUpTest, FatalMessagesByExceptionType) {
    const std::bad_alloc outOfMemory;
    const std::bad_array_new_length derived;  // a kind of bad_alloc with its own text
    const std::runtime_error runtime("disk on fire");
    EXPECT_EQ(fatalErrorTitle(), "Error");
    EXPECT_EQ(fatalErrorMessage(nullptr), "Unknown error!");
    EXPECT_EQ(fatalErrorMessage(&outOfMemory), "Out of memory!");
    // The wording of this what() differs between standard libraries, so it is read from the
    // object.
    EXPECT_EQ(fatalErrorMessage(&derived), QString::fromLatin1(derived.what()));
    EXPECT_EQ(fatalErrorMessage(&runtime), "disk on fire");
}

Application& application() {
    auto* app = qobject_cast<Application*>(QCoreApplication::instance());
    // The cast gives null both when there is no application and when it is of another class, and
    // the tests below cannot work in either case.
    if (!app) throw std::logic_error("the tests run without the program's application");
    return *app;
}

void sendFileOpen(const QString& file) {
    QFileOpenEvent request(file);
    // sendEvent delivers before it returns, so callers can check the outcome on the next line
    // without running an event loop.
    EXPECT_TRUE(QCoreApplication::sendEvent(&application(), &request));  // always reported as handled
}

TEST(ApplicationTest, RequestsBeforeTheLoaderAreHeldAndDeliveredInOrder) {
    sendFileOpen("/models/first.stl");
    sendFileOpen("/models/second.3mf");
    QStringList opened;
    // Setting a handler hands over the held requests within this very call, oldest first.
    application().setFileOpenHandler([&](const QString& file) { opened << file; });
    EXPECT_EQ(opened, (QStringList{"/models/first.stl", "/models/second.3mf"}));
    sendFileOpen("/models/third.obj");
    EXPECT_EQ(opened.size(), 3);
    EXPECT_EQ(opened.last(), "/models/third.obj");

    // Without a loader again, requests are held once more, not lost.
    application().setFileOpenHandler(nullptr);
    sendFileOpen("/models/later.svp");
    EXPECT_EQ(opened.size(), 3);
    QStringList reopened;
    application().setFileOpenHandler([&](const QString& file) { reopened << file; });
    // The three requests delivered earlier do not come back: a request leaves the queue once a
    // handler has had it.
    EXPECT_EQ(reopened, QStringList{"/models/later.svp"});
    // The handler refers to local variables of this test, so it must be gone before they are.
    application().setFileOpenHandler(nullptr);
}

// While a is being delivered, b already waits and c arrives, so the order is a, b, c. The depth
// stays at 1 because c is queued and not delivered from inside the handler's call for a.
TEST(ApplicationTest, ARequestDuringADeliveryWaitsForItsTurn) {
    // The loader may ask a question, whose event loop lets the next request in.
    sendFileOpen("/models/a.svp");
    sendFileOpen("/models/b.stl");
    QStringList calls;
    int depth = 0;
    int deepest = 0;
    application().setFileOpenHandler([&](const QString& file) {
        deepest = std::max(deepest, ++depth);
        calls << file;
        if (file == "/models/a.svp") sendFileOpen("/models/c.gx");
        --depth;
    });
    EXPECT_EQ(calls, (QStringList{"/models/a.svp", "/models/b.stl", "/models/c.gx"}));
    EXPECT_EQ(deepest, 1);
    application().setFileOpenHandler(nullptr);
}

// Standard output is the log: the test points it at a file and back again.
class LogFileTest : public testing::Test {
protected:
    void SetUp() override {
        // Flushing first sends text still in the buffer to the old output, not into the log that
        // the test opens next.
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
    }
    void TearDown() override {
        qInstallMessageHandler(nullptr);
        // The order matters: what is still buffered belongs to the log and must be written before
        // the descriptor is switched back. The saved copy is closed after that.
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    testkit::TempDir dir_;
    int saved_ = -1;
};

TEST_F(LogFileTest, EachStartReplacesTheLogAndQtMessagesLandInIt) {
    const QString path = QString::fromStdString(dir_.file("ui.log"));
    ASSERT_TRUE(openLogFileAt(path));
    std::printf("first run\n");
    ASSERT_TRUE(openLogFileAt(path));
    qInstallMessageHandler(messageHandler);
    qDebug("a debug message");
    qWarning("QGLShader::link: \"No errors.\"");
    qWarning("QGLShader::link: \"No Errors.\"");
    // The second opening wiped "first run", and the capital E saves the last message from being
    // dropped. There is no flush before this read, so the text must already be in the file.
    EXPECT_EQ(testkit::readFile(path.toStdString()),
              "Linux\nversion 3.26.3, 64 bits\na debug message\nQGLShader::link: \"No Errors.\"\n");
}

// Where the run works in a folder other than the usual one, the log says why first.
TEST_F(LogFileTest, TheFolderNoteComesFirst) {
    const QString path = QString::fromStdString(dir_.file("ui.log"));
    ASSERT_TRUE(openLogFileAt(path, QStringLiteral("temp work folder not private")));
    EXPECT_EQ(testkit::readFile(path.toStdString()), "temp work folder not private\nLinux\nversion 3.26.3, 64 bits\n");
}

// The refusal has to come before anything is emptied or written, or the file the link names would
// lose its "keep".
TEST_F(LogFileTest, LinkInPlaceOfTheLogIsNotFollowed) {
    const std::string target = dir_.file("elsewhere");
    testkit::writeFile(target, "keep");
    ASSERT_EQ(symlink(target.c_str(), dir_.file("ui.log").c_str()), 0);
    EXPECT_FALSE(openLogFileAt(QString::fromStdString(dir_.file("ui.log"))));
    EXPECT_EQ(testkit::readFile(target), "keep");
}

}  // namespace
