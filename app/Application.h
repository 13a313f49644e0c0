#pragma once
// The program's QApplication: hands the file-open requests of the desktop to the file loader.
#include <QApplication>

#include <functional>

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // The load front end registers itself here once it exists; until then file-open requests are
    // only logged.
    using FileOpenHandler = std::function<void(const QString&)>;
    void setFileOpenHandler(FileOpenHandler handler);

protected:
    bool event(QEvent* event) override;

private:
    FileOpenHandler fileOpenHandler_;
};
