#pragma once
// Helpers of the load front end's tests: answering the modal dialogs that a call opens, a clean
// scene per test, and waiting for the background job that a call submitted.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include <functional>

#include "app/ConfigMgr.h"
#include "app/MsgBox.h"
#include "app/UiStateMgr.h"
#include "app/tests/TaskTestKit.h"
#include "ui/main/FileSaveDlg.h"
#include "ui/main/GraphMgr.h"

// Once a modal widget of type T shows (a dialog opened by the code under test), act on it once;
// act must close it. Polls the event loop that the dialog runs; gives up after a minute.
template <class T>
void whenModal(std::function<void(T*)> act) {
    auto* timer = new QTimer();
    auto* guard = new QElapsedTimer();
    guard->start();
    QObject::connect(timer, &QTimer::timeout, [timer, guard, act] {
        T* widget = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!widget && !guard->hasExpired(60000)) return;
        timer->stop();
        timer->deleteLater();
        delete guard;
        if (widget) act(widget);
    });
    timer->start(10);
}

// An empty untitled project in model editing, no undo history, no automatic layout, and message
// boxes scripted with the given answers.
inline void freshScene(std::deque<QMessageBox::StandardButton> answers = {}) {
    UiStateMgr::instance().setUiMode(0, nullptr);
    GraphMgr& graph = GraphMgr::instance();
    graph.newProj();
    graph.clearUndo();
    ConfigMgr::instance().general.autoLayout = false;
    MsgBox::script(std::move(answers));
}

// The texts of the boxes asked since the script started.
inline QStringList askedTexts() {
    QStringList texts;
    for (const MsgBox::Asked& asked : MsgBox::asked()) texts << asked.text;
    return texts;
}

// Runs the call, which submits one job, waits until that job stopped and lets the GUI thread handle
// what it left behind; the job's events ("refused" when it never stopped).
inline QStringList runJob(const std::function<void()>& call) {
    TaskRecorder recorder;
    call();
    if (!recorder.waitStoped()) return {QStringLiteral("refused")};
    QCoreApplication::processEvents();
    return recorder.events;
}

inline void copyFile(const QString& from, const QString& to) {
    ASSERT_TRUE(QFile::copy(from, to)) << to.toStdString();
}

// A copy of the file cut to its first bytes.
inline QString truncatedCopy(const QString& from, const QString& to, int bytes) {
    QFile in(from);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    QFile out(to);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(in.read(bytes));
    return to;
}

inline QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Chooses files in the open dialog the next call shows (a quoted list when there are several).
inline void chooseInOpenDialog(const QString& folder, const QStringList& names, QStringList* filtersSeen = nullptr) {
    whenModal<QFileDialog>([=](QFileDialog* dialog) {
        if (filtersSeen) *filtersSeen = dialog->nameFilters();
        if (names.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->setDirectory(folder);
        QString text = names.size() == 1 ? names.first() : QStringLiteral("\"%1\"").arg(names.join("\" \""));
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(text);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

// Types a name into the save dialog the next call shows (an empty name cancels it); what the
// dialog offered: its filters, and the file it proposed.
inline void nameInSaveDialog(const QString& path, QString* filtersSeen = nullptr, QString* proposed = nullptr) {
    whenModal<FileSaveDlg>([=](FileSaveDlg* dialog) {
        if (filtersSeen) *filtersSeen = dialog->nameFilters().join(";;");
        if (proposed) *proposed = dialog->selectedFiles().value(0);
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

// While it lives, this process cannot write a file past the given size: the file system refuses as
// it does when the disk is full, also for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes) : oldHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limited = saved_;
        limited.rlim_cur = static_cast<rlim_t>(bytes);
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*oldHandler_)(int);
};
