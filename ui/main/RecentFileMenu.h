#pragma once
// The File menu's list of recently loaded files, newest at the top, over the settings store's list
// (oldest first) of the history group. List and menu change together, and every change writes the
// history group at once.
#include <QMenu>
#include <QStringList>

class QAction;

class RecentFileMenu : public QMenu {
    Q_OBJECT
public:
    explicit RecentFileMenu(QWidget* parent);

    static constexpr int maxCount = 15;

public slots:
    void addFile(const QString& fileName);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void clearFile();
    void loadFile();

private:
    void insertFileAction(const QString& path);
    void removeFileAction(const QString& path);
    void trimToLimit();
    // The entries above the separator, top first.
    QList<QAction*> fileActions() const;

    QStringList* files_;
    QAction* separator_;
    QAction* clearAction_;
};
