#pragma once
// The front end of every load and save: the File menu, drops on the view, the recent files, the
// command line and the desktop's open requests end in loadFile; Save and Save As in saveProj and
// saveFileAs. It refuses while a background job runs, sorts paths by suffix, asks what must be
// asked before a load (save the modified project?) and after it (place the models? repair them?)
// and submits the load, save and repair jobs. GUI thread only.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>

#include <vector>

#include "graph/Model.h"

class QImage;
class QWidget;
class TaskBase;

class LoadDlgMgr : public QObject {
    Q_OBJECT
public:
    // Created on first use in the GUI thread, never destroyed.
    static LoadDlgMgr& instance();

    // The paths of the list that may be loaded in the current UI mode, in their order; empty when
    // the combination is refused (a project, print file or image only alone; nothing while
    // supports or scaffolds are edited).
    QStringList filterFiles(const QStringList& files) const;
    // The save dialog over the last used folder, proposing the current file's name; the chosen
    // folder is remembered at once. Empty when cancelled.
    QString getSaveFileName(const QString& filter, QWidget* parent);
    // Offers to save a modified project (text: the question, empty for the usual one) and, on Yes,
    // waits for the save job. In print-file preview it asks about edited models and saves them from
    // model editing. Whether the caller may go on.
    bool querySaveProj(const QString& text);
    // Files named by their bytes (the command line, a drop), relative ones within the current
    // folder: as far as filterFiles takes them, they go to one load, by their absolute paths; a
    // combination it refuses gets the open dialog's warning; a name the program's text cannot
    // carry is refused in a box that names it, its bytes escaped, and never stands for another
    // file. Whether a load was started.
    bool loadGivenFiles(const QList<QByteArray>& names);

public slots:
    // The open dialog; whether a load was started.
    bool loadFile();
    bool loadFile(const QString& fileName);
    bool loadFile(const QStringList& fileList);
    bool repairModels(const graph::ModelPtrs& modelList);
    void saveFileAs();
    bool saveProj();

signals:
    // Once per file handed to the load job.
    void fileLoaded(const QString& fileName);
    // An image was chosen: it becomes a relief model through its own dialog instead of a load.
    void imageSelected(const QString& fileName);

private slots:
    void onModelLoaded(const graph::ModelPtrs& idList);
    void onModelRepaired();
    void onSaveProjErrored();
    void onTaskStoped();

private:
    LoadDlgMgr();
    // Shows that a job runs and returns true while one does.
    bool refuseWhenBusy() const;
    // Submits a job that was filled while the thread was idle; false (after the busy box) when it
    // was refused.
    bool submit(TaskBase& task) const;
    // The warning that files named together were not taken (filterFiles refused them all).
    void warnNoneTaken(const QStringList& files) const;
    bool submitSave(QImage& preview, const QString& fileName, bool saveAs);
    // Whether the checks started a job (a repair).
    bool checkLoadedModels(const graph::ModelPtrs& models);

    bool saveOk_ = false;
    // The models of each load of the running job, checked one load after another once it stopped.
    std::vector<graph::ModelPtrs> loadsToCheck_;
    bool checking_ = false;
};
