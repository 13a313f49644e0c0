#include "LoadDlgMgr.h"

#include <algorithm>
#include <cstdio>

#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QScopedValueRollback>

#include "FileDlg.h"
#include "FileSaveDlg.h"
#include "GraphMgr.h"
#include "app/Application.h"
#include "app/ConfigMgr.h"
#include "app/FileFilters.h"
#include "app/FileNameCodec.h"
#include "app/MsgBox.h"
#include "app/PathTable.h"
#include "app/SceneTasks.h"
#include "app/TaskMgr.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "base/FileUtil.h"

namespace {

// The file kinds by suffix, read from the gateway at each use.
struct SuffixGroups {
    QStringList project;
    QStringList model;  // with the slice-contour files
    QStringList print;
    QStringList image;

    SuffixGroups() {
        const GraphMgr& graph = GraphMgr::instance();
        project = graph.projectSuffixes();
        model = graph.modelSuffixes() + graph.slcSuffixes();
        print = graph.gcodeSuffixes() + graph.gxSuffixes() + graph.x3gSuffixes();
        image = graph.imageSuffixes();
    }

    bool reads(const QString& suffix) const {
        return project.contains(suffix) || model.contains(suffix) || print.contains(suffix) || image.contains(suffix);
    }
};

QString lowerSuffix(const QString& path) { return QFileInfo(path).suffix().toLower(); }

void showBusy() {
    MsgBox::show(QMessageBox::Information, UiTextTable::text(14), UiTextTable::text(534), QMessageBox::Ok);
}

// The preview stored in a project: the plate with its supports.
QImage projectPreview() {
    QImage preview;
    graph::ImageOptions options;
    options.withSupports = true;
    options.transparent = true;
    GraphMgr::instance().renderImage(&preview, 256, 256, options);
    return preview;
}

}  // namespace

LoadDlgMgr& LoadDlgMgr::instance() {
    static LoadDlgMgr* const object = new LoadDlgMgr();
    return *object;
}

LoadDlgMgr::LoadDlgMgr() {
    GraphMgr& graph = GraphMgr::instance();
    TaskMgr& tasks = TaskMgr::instance();
    connect(&graph, &GraphMgr::modelLoaded, this, &LoadDlgMgr::onModelLoaded);
    connect(&graph, &GraphMgr::modelRepaired, this, &LoadDlgMgr::onModelRepaired);
    connect(&tasks, &TaskMgr::taskErrored, this, &LoadDlgMgr::onSaveProjErrored);
    connect(&tasks, &TaskMgr::taskStoped, this, &LoadDlgMgr::onTaskStoped);
    // Taking over the desktop's open requests (those held from before included) waits for the
    // event loop: by then whoever created the loader has finished building and the files named
    // on the command line went first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (auto* app = qobject_cast<Application*>(QCoreApplication::instance()))
                app->setFileOpenHandler([this](const QString& file) { loadFile(file); });
        },
        Qt::QueuedConnection);
}

bool LoadDlgMgr::refuseWhenBusy() const {
    if (!TaskMgr::instance().isBusy()) return false;
    showBusy();
    return true;
}

bool LoadDlgMgr::submit(TaskBase& task) const {
    if (TaskMgr::instance().addTask(&task)) return true;
    showBusy();
    return false;
}

bool LoadDlgMgr::loadFile() {
    if (refuseWhenBusy()) return false;
    const SuffixGroups groups;
    QString filters;
    if (UiStateMgr::instance().uiMode() == 1) {
        filters = joinPatterns(groups.print);
    } else {
        const QStringList all = groups.project + groups.model + groups.print + groups.image;
        const QStringList* const further[] = {&groups.project, &groups.model, &groups.print, &groups.image, nullptr};
        filters = joinFilters(all, further);
    }
    HistoryConfig& history = ConfigMgr::instance().history;
    FileDlg dialog(MsgBox::parent(), UiTextTable::text(24), history.loadFileDir, filters);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    const QStringList chosen = dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    const QStringList files = filterFiles(chosen);
    if (!chosen.isEmpty() && files.isEmpty()) {
        warnNoneTaken(chosen);
        return false;
    }
    if (files.isEmpty() || !loadFile(files)) return false;
    // Written with the next change of the history group.
    history.loadFileDir = QFileInfo(files.first()).absolutePath();
    return true;
}

bool LoadDlgMgr::loadFile(const QString& fileName) { return loadFile(QStringList{fileName}); }

bool LoadDlgMgr::loadGivenFiles(const QList<QByteArray>& names) {
    NamedFiles named = namesOf(names);
    QStringList lines;
    for (const QString& name : named.refused) {
        std::printf("[%s, %d]: refused %s: the locale's codec cannot carry its name\n", __FILE__, __LINE__,
                    qUtf8Printable(name));
        lines << UiTextTable::text(492) + QLatin1Char(' ') + name;
    }
    // A name relative to the folder the program started in (the command line's) stands for that
    // file wherever the recent files later open it. Where that folder is gone, no name stands for
    // the file: kept relative, it would name another folder's file later.
    QStringList absolute;
    for (const QString& file : named.files) {
        const std::string name = base::absoluteFileName(QFile::encodeName(file).toStdString());
        if (file.isEmpty() || !name.empty()) {
            absolute << QFile::decodeName(QByteArray::fromStdString(name));
        } else {
            std::printf("[%s, %d]: refused %s: the folder it is relative to has no name any more\n", __FILE__,
                        __LINE__, qUtf8Printable(shownName(file)));
            lines << UiTextTable::text(492) + QLatin1Char(' ') + shownName(file);
        }
    }
    if (!lines.isEmpty())
        MsgBox::show(QMessageBox::Warning, UiTextTable::text(14), lines.join(QLatin1Char('\n')), QMessageBox::Ok);
    const QStringList files = filterFiles(absolute);
    if (files.isEmpty()) {
        if (!absolute.isEmpty()) warnNoneTaken(absolute);
        return false;
    }
    return loadFile(files);
}

void LoadDlgMgr::warnNoneTaken(const QStringList& files) const {
    // A name may carry a suffix that nothing here reads: that is what the box then says.
    const SuffixGroups groups;
    const bool known = std::all_of(files.begin(), files.end(),
                                   [&groups](const QString& file) { return groups.reads(lowerSuffix(file)); });
    MsgBox::show(QMessageBox::Warning, UiTextTable::text(14), UiTextTable::text(known ? 493 : 670), QMessageBox::Ok);
}

QStringList LoadDlgMgr::filterFiles(const QStringList& files) const {
    const SuffixGroups groups;
    QStringList single;
    QStringList multiple;
    switch (UiStateMgr::instance().uiMode()) {
        case 0:
            single = groups.print + groups.image + groups.project;
            multiple = groups.model;
            break;
        case 1:
            single = groups.print;
            break;
        default:
            return {};
    }
    QStringList result;
    for (const QString& file : files) {
        const QString suffix = lowerSuffix(file);
        if (single.contains(suffix)) {
            if (files.size() != 1) return {};
            result << file;
        } else if (multiple.contains(suffix)) {
            result << file;
        }
    }
    return result;
}

bool LoadDlgMgr::loadFile(const QStringList& fileList) {
    if (fileList.isEmpty() || refuseWhenBusy()) return false;
    const SuffixGroups groups;
    for (const QString& file : fileList) {
        const QString suffix = lowerSuffix(file);
        if (groups.project.contains(suffix)) {
            if (!querySaveProj(QString())) return false;
        } else if (groups.image.contains(suffix)) {
            emit imageSelected(file);
            return true;
        }
    }
    // The offer to save ran an event loop, in which another job may have been submitted.
    if (refuseWhenBusy()) return false;
    TaskLoadFile& job = TaskLoadFile::instance();
    job.setFiles(fileList);
    if (!submit(job)) return false;
    for (const QString& file : fileList) emit fileLoaded(file);
    return true;
}

bool LoadDlgMgr::repairModels(const graph::ModelPtrs& modelList) {
    if (refuseWhenBusy()) return false;
    TaskRepairModel& job = TaskRepairModel::instance();
    job.setModels(modelList);
    return submit(job);
}

bool LoadDlgMgr::submitSave(QImage& preview, const QString& fileName, bool saveAs) {
    TaskSaveFile& job = TaskSaveFile::instance();
    job.setParams(preview, fileName, saveAs);
    return submit(job);
}

bool LoadDlgMgr::saveProj() {
    if (refuseWhenBusy()) return false;
    GraphMgr& graph = GraphMgr::instance();
    QString name;
    const bool untitled = graph.isProjectUntitled();
    if (untitled) {
        name = getSaveFileName(joinPatterns(graph.projectSuffixes()), MsgBox::parent());
        if (name.isEmpty()) return false;
    }
    QImage preview = projectPreview();
    return submitSave(preview, name, untitled);
}

void LoadDlgMgr::saveFileAs() {
    if (refuseWhenBusy()) return;
    GraphMgr& graph = GraphMgr::instance();
    const QStringList project = graph.projectSuffixes();
    QString filter = joinPatterns(project);
    if (graph.modelCount() != 0 && !graph.hasSlcModel()) {
        const QStringList model = graph.modelSuffixes();
        const QStringList* const further[] = {&project, &model, nullptr};
        filter = joinFilters(project + model, further);
    }
    const QString name = getSaveFileName(filter, MsgBox::parent());
    if (name.isEmpty()) return;
    const QString suffix = QFileInfo(name).suffix();
    // Any case, as the save job reads it.
    const bool asProject = project.contains(suffix, Qt::CaseInsensitive);
    const int supportType = graph.supportType();
    if (graph.totalSupportCount() != 0 && supportType != 2 && !asProject) {
        const QString text = UiTextTable::text(supportType == 1 ? 480 : 479).arg(QStringLiteral(".") + suffix);
        if (MsgBox::show(QMessageBox::Question, UiTextTable::text(14), text, QMessageBox::Yes | QMessageBox::No) !=
            QMessageBox::Yes) {
            return;
        }
    }
    QImage preview;
    if (asProject) preview = projectPreview();
    submitSave(preview, name, true);
}

QString LoadDlgMgr::getSaveFileName(const QString& filter, QWidget* parent) {
    ConfigMgr& config = ConfigMgr::instance();
    const QString proposed =
        joinPath(config.history.loadFileDir, QFileInfo(GraphMgr::instance().currentFileName()).completeBaseName());
    FileSaveDlg dialog(parent, UiTextTable::text(26), proposed, filter);
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QString name = dialog.fileName();
    config.history.loadFileDir = QFileInfo(name).absolutePath();
    config.saveHistory();
    return name;
}

bool LoadDlgMgr::querySaveProj(const QString& text) {
    // In print-file preview the project does not count as modified, yet edits of the models made
    // before it would be lost all the same.
    const bool preview = UiStateMgr::instance().uiMode() == 1;
    const GraphMgr& graph = GraphMgr::instance();
    if (!(preview ? graph.isSceneModified() : graph.isProjectModified())) return true;
    const QString question = text.isEmpty() ? UiTextTable::text(516) : text;
    switch (MsgBox::show(QMessageBox::Question, UiTextTable::text(14), question,
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
        case QMessageBox::No:
            return true;
        case QMessageBox::Yes:
            break;
        default:
            return false;
    }
    // A project is saved from model editing only.
    if (preview) UiStateMgr::instance().setUiMode(0, this);
    QEventLoop loop;
    // Only the save job's end: the end of an earlier job may still be on its way.
    TaskSaveFile* const save = &TaskSaveFile::instance();
    connect(&TaskMgr::instance(), &TaskMgr::taskStoped, &loop, [&loop, save](TaskBase* task) {
        if (task == save) loop.quit();
    });
    saveOk_ = true;
    if (!saveProj()) return false;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return saveOk_;
}

void LoadDlgMgr::onSaveProjErrored() { saveOk_ = false; }

void LoadDlgMgr::onModelLoaded(const graph::ModelPtrs& idList) {
    // The load job may go on with further files: the checks wait until it stopped, so that their
    // questions and edits never meet a running scene job.
    loadsToCheck_.push_back(idList);
}

void LoadDlgMgr::onTaskStoped() {
    // One load after another. A check that started a job (a repair) leaves the later loads to the
    // end of that job, and a question's event loop that sees a job end adds no nested round.
    if (checking_) return;
    const QScopedValueRollback<bool> checking(checking_, true);
    while (!loadsToCheck_.empty() && !TaskMgr::instance().isBusy()) {
        const graph::ModelPtrs models = loadsToCheck_.front();
        loadsToCheck_.erase(loadsToCheck_.begin());
        // Even when that job has ended already: its end has yet to reach this thread.
        if (checkLoadedModels(models)) break;
    }
}

bool LoadDlgMgr::checkLoadedModels(const graph::ModelPtrs& models) {
    GraphMgr& graph = GraphMgr::instance();
    if (ConfigMgr::instance().general.autoLayout) {
        graph.moveModels(models);
        if (models.size() == 1) graph.levelModel(models.front());
    } else if (!graph.modelsPlaced(models) &&
               MsgBox::show(QMessageBox::Question, UiTextTable::text(14), UiTextTable::text(498),
                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        graph.centerAndDropModels(models);
    }

    graph::ModelPtrs broken;
    for (const graph::ModelPtr& model : models) {
        if (graph.hasMeshError(model)) broken.push_back(model);
    }
    if (broken.empty()) return false;
    // Closing the box is Ignore, never Delete.
    const QMessageBox::StandardButton answer =
        MsgBox::show(QMessageBox::Warning, UiTextTable::text(35), UiTextTable::text(497),
                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Ignore, QMessageBox::Yes,
                     {{QMessageBox::Yes, UiTextTable::text(134)},
                      {QMessageBox::No, UiTextTable::text(135)},
                      {QMessageBox::Ignore, UiTextTable::text(136)}},
                     QMessageBox::Ignore);
    if (answer == QMessageBox::Yes) return repairModels(broken);
    if (answer == QMessageBox::No) graph.deleteModels(models);
    return false;
}

void LoadDlgMgr::onModelRepaired() {
    MsgBox::show(QMessageBox::Information, UiTextTable::text(14), UiTextTable::text(518), QMessageBox::Ok);
}
