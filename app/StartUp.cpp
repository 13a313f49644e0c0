#include "StartUp.h"

#include <QByteArray>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <fcntl.h>
#include <new>
#include <typeinfo>
#include <unistd.h>

#include "PathTable.h"
#include "UiTextTable.h"
#include "engine/TempFileMgr.h"

namespace {

// Shader programs report a successful link as a message; it says nothing and would flood the log.
const QString kShaderLinkNoise = QStringLiteral("QGLShader::link: \"No errors.");

}  // namespace

QString appVersion() { return QStringLiteral("3.26.3"); }

bool logLineFor(const QString& message, QByteArray* line) {
    if (message.startsWith(kShaderLinkNoise, Qt::CaseSensitive)) return false;
    *line = message.toUtf8();
    return true;
}

void messageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    QByteArray line;
    // One printf per message keeps the characters of messages from different threads apart.
    if (logLineFor(message, &line)) std::printf("%s\n", line.constData());
    if (type == QtFatalMsg) {
        // Qt ends the program right after a fatal message (no display, no platform plugin): the
        // user must read why where the program was started, not only in the log.
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
}

bool openLogFileAt(const QString& path, const QString& firstLine) {
    std::fflush(stdout);
    // Never follow a link in place of the log, though nobody else can write in its folder.
    const int fd = open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool switched = dup2(fd, STDOUT_FILENO) >= 0;
    close(fd);
    if (!switched) return false;
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (!firstLine.isEmpty()) std::printf("%s\n", qUtf8Printable(firstLine));
    std::printf("Linux\n");
    std::printf("version %s, %d bits\n", qUtf8Printable(appVersion()), static_cast<int>(sizeof(void*) * 8));
    return true;
}

bool openLogFile() {
    return openLogFileAt(joinPath(PathTable::path(TempDir), QStringLiteral("ui.log")), PathTable::tempFolderNote());
}

void removeStaleTempFiles(const QString& folder) {
    TempFileMgr* temp = TempFileMgr::instance();
    temp->setDir(folder);
    temp->purgeStale(QStringLiteral("TVTemp"));
}

QString textOr(TextId id, const char* fallback) {
    try {
        return UiTextTable::text(id);
    } catch (...) {
        return QString::fromLatin1(fallback);
    }
}

QString fatalErrorTitle() { return textOr(10, "error"); }

QString fatalErrorMessage(const std::exception* error) {
    if (!error) return textOr(538, "unknown error");
    // Exactly bad_alloc: a class derived from it has something more specific to say.
    if (typeid(*error) == typeid(std::bad_alloc)) return textOr(507, "out of memory");
    return QString::fromLatin1(error->what());
}

QString testHook() { return qEnvironmentVariable("MONDREL_TEST_HOOK"); }

void showFatalError(const std::exception* error) {
    QMessageBox box(QMessageBox::Critical, fatalErrorTitle(), fatalErrorMessage(error), QMessageBox::Ok);
    std::printf("fatal error: %s\n", qUtf8Printable(box.text()));
    if (!testHook().isEmpty()) QTimer::singleShot(200, &box, &QMessageBox::accept);
    box.exec();
}
