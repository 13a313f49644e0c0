#pragma once
// A menu of a folder tree: one sub-menu per sub-folder, one entry per file with an accepted
// suffix. Built once; later changes of the folder are not followed.
#include <QMenu>
#include <QStringList>

class FileTreeMenu : public QMenu {
    Q_OBJECT
public:
    // Suffixes without the dot, compared in any case. Sub-folders that are symbolic links are left
    // out: a link back up the tree would otherwise nest menus without end.
    FileTreeMenu(const QString& folder, const QStringList& suffixes, QWidget* parent);

    QString folder() const { return folder_; }

signals:
    // The full path of the chosen file.
    void triggered(const QString& fileName);

private slots:
    void onActionTriggered();

private:
    QString folder_;
};
