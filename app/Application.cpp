#include "Application.h"

#include <QFileOpenEvent>

#include <cstdio>

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

void Application::setFileOpenHandler(FileOpenHandler handler) { fileOpenHandler_ = std::move(handler); }

bool Application::event(QEvent* event) {
    if (event->type() != QEvent::FileOpen) return QApplication::event(event);
    const QString file = static_cast<QFileOpenEvent*>(event)->file();
    if (fileOpenHandler_) {
        fileOpenHandler_(file);
    } else {
        std::printf("[%s, %d]: no loader yet for %s\n", __FILE__, __LINE__, qUtf8Printable(file));
    }
    return true;
}
