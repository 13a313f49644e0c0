#pragma once
// The program's QApplication: carries file names as the bytes they are (FileNameCodec), keeps the
// command line's arguments as given, and hands the file-open requests of the desktop to the loader.
#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // The arguments after the program's name, as bytes, without those Qt took for itself.
    const QList<QByteArray>& givenArguments() const { return givenArguments_; }

    // The load front end registers itself here once it exists. A request that arrives before (the
    // desktop may send one before the window is built) is logged and held; registering a handler
    // delivers the held requests to it, in the order they came. A null handler holds again.
    using FileOpenHandler = std::function<void(const QString&)>;
    void setFileOpenHandler(FileOpenHandler handler);

protected:
    bool event(QEvent* event) override;

private:
    void deliverHeldFiles();

    QList<QByteArray> givenArguments_;
    FileOpenHandler fileOpenHandler_;
    QStringList heldFiles_;
    bool delivering_ = false;
};
