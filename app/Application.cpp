#include "Application.h"

#include <QFileOpenEvent>
#include <QScopedValueRollback>

#include <cstdio>

#include "FileNameCodec.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    FileNameCodec::installForLocale();
    for (int i = 1; i < argc; ++i) givenArguments_ << QByteArray(argv[i]);
}

void Application::setFileOpenHandler(FileOpenHandler handler) {
    fileOpenHandler_ = std::move(handler);
    deliverHeldFiles();
}

void Application::deliverHeldFiles() {
    // The handler may run an event loop (a question, a wait for a save) in which further requests
    // arrive: they queue behind the held ones and this loop hands them over one after another,
    // never nested. A copy of the handler is called, so that the handler may replace itself.
    if (delivering_) return;
    const QScopedValueRollback<bool> delivering(delivering_, true);
    while (fileOpenHandler_ && !heldFiles_.isEmpty()) {
        const FileOpenHandler handler = fileOpenHandler_;
        handler(heldFiles_.takeFirst());
    }
}

bool Application::event(QEvent* event) {
    if (event->type() != QEvent::FileOpen) return QApplication::event(event);
    const QString file = static_cast<QFileOpenEvent*>(event)->file();
    if (!fileOpenHandler_)
        std::printf("[%s, %d]: no loader yet, holding %s\n", __FILE__, __LINE__, qUtf8Printable(shownName(file)));
    heldFiles_.append(file);
    deliverHeldFiles();
    return true;
}
