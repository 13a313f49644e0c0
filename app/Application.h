#pragma once
// The program's QApplication: hands the file-open requests of the desktop to the file loader.
#include <QApplication>
#include <QStringList>

#include <functional>

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // The load front end registers itself here once it exists. A request that arrives before (the
    // desktop may send one before the window is built) is logged and held; registering a handler
    // delivers the held requests to it, in the order they came. A null handler holds again.
    using FileOpenHandler = std::function<void(const QString&)>;
    void setFileOpenHandler(FileOpenHandler handler);

protected:
    bool event(QEvent* event) override;

private:
    void deliverHeldFiles();

    FileOpenHandler fileOpenHandler_;
    QStringList heldFiles_;
    bool delivering_ = false;
};
