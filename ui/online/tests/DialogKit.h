#pragma once
// Answers the modal dialogs of a test and catches the URLs handed to the desktop's browser.
#include <QApplication>
#include <QDesktopServices>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <vector>

// While it lives, the first modal dialog of type T that becomes active is passed to the handler
// (which should close it); with repeat set, every such dialog.
template <typename T>
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(T*)> handler, bool repeat = false) : handler_(std::move(handler)) {
        QObject::connect(&timer_, &QTimer::timeout, [this, repeat] {
            T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog) last_ = nullptr;
            if (!dialog || dialog == last_) return;
            last_ = dialog;
            if (!repeat) timer_.stop();
            ++count;
            handler_(dialog);
        });
        timer_.start(10);
    }
    int count = 0;

private:
    std::function<void(T*)> handler_;
    QTimer timer_;
    T* last_ = nullptr;
};

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher() {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
    }
    ~UrlCatcher() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }
    std::vector<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};
