/*
 * Reads the whole folder tree at construction, each sub-folder by a nested menu of the same class.
 * A chosen file's path is built in the menu that holds it and passed up from menu to menu, so a
 * listener connects to the top one only.
 */
#include "FileTreeMenu.h"

#include <QDir>
#include <QFileInfo>

#include "app/PathTable.h"

FileTreeMenu::FileTreeMenu(const QString& folder, const QStringList& suffixes, QWidget* parent)
    : QMenu(parent), folder_(folder) {
    // The folder's own order: by name, ignoring case, folders among the files.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            if (entry.isSymLink()) continue;
            auto* sub = new FileTreeMenu(joinPath(folder, entry.fileName()), suffixes, this);
            sub->setTitle(entry.fileName());
            // QMenu has a triggered signal of its own, so the overload with the path must be
            // named.
            connect(sub, qOverload<const QString&>(&FileTreeMenu::triggered), this,
                    qOverload<const QString&>(&FileTreeMenu::triggered));
            addMenu(sub);
        } else if (suffixes.contains(entry.suffix(), Qt::CaseInsensitive)) {
            QAction* action = addAction(entry.fileName());
            connect(action, &QAction::triggered, this, &FileTreeMenu::onActionTriggered);
        }
    }
}

void FileTreeMenu::onActionTriggered() {
    // The action's text is the bare file name; folder_ completes it.
    if (auto* action = qobject_cast<QAction*>(sender())) emit triggered(joinPath(folder_, action->text()));
}
