// The project manager's operations: naming, loading, applying, saving and clearing. Loading reads
// into a new Project without touching the scene; saving writes beside the target and replaces it
// only when everything was written.
#include "ProjectManagerImpl.h"

#include <cstdio>
#include <fstream>

#include "LoadStatus.h"
#include "NativePath.h"
#include "base/FileNameText.h"
#include "base/FileUtil.h"
#include "graph/GcodePreview.h"
#include "graph/Scene.h"
#include "graph/Selection.h"
#include "graph/SvgxPreview.h"
#include "graph/edit/CommandStack.h"
#include "graph/edit/SupportEditor.h"

namespace graph {

namespace {

const char* const kUntitled = "untitle.svp";
const char* const kUntitledPreview = "untitle.g";
const char* const kSuffix = "svp";

}  // namespace

ProjectManagerImpl::ProjectManagerImpl() : name_(kUntitled) {}

int ProjectManagerImpl::newProject() {
    name_ = kUntitled;
    untitled_ = true;
    Scene::instance()->setModified(false);
    return PROJECT_OK;
}

// The name, the untitled flag and the scene's modified flag change only after the read has
// succeeded, so the early returns leave them alone. The result is emptied first, which keeps an
// old project from standing beside an error code.
int ProjectManagerImpl::loadProject(ProjectPtr& project, const QString& path, ProgressCallback cb, void* user) {
    project.reset();
    const std::string file = nativePath(path);
    const std::string suffix = base::fileSuffix(file);
    if (suffix != kSuffix) {
        base::logPrintf(__FILE__, __LINE__, "Unknown File Type(%s)!\n", suffix.c_str());
        return PROJECT_NOT_A_PROJECT;
    }
    auto read = std::make_shared<Project>();
    // A load that failed halfway leaves its parameters in this list, and they must not reach the
    // editor along with this file's.
    editorParams_.clear();
    const int status = guardedStatus(OtherException::Unknown, [&] {
        // Format errors are caught inside the guard because the message needs the file name; other
        // exceptions go on to guardedStatus, which turns them into result codes.
        try {
            return readProject(*read, file, cb, user);
        } catch (const ProjectFormatError& e) {
            base::logPrintf(__FILE__, __LINE__, "Fail To Read File (%s)!\n%s\n", base::shownFileName(file).c_str(),
                            e.what());
            return PROJECT_FAILED;
        }
    });
    if (status != PROJECT_OK) return status;
    // Only a file read to its end changes the support editor.
    SupportEditor* editor = SupportEditor::instance();
    // The readers up to version 3700 hand over one set per file. Later versions hand over none, so
    // loading them leaves the editor's settings alone.
    for (const SupportParams& params : editorParams_) editor->setParams(params);
    editorParams_.clear();
    project = std::move(read);
    name_ = path;
    untitled_ = false;
    Scene::instance()->setModified(false);
    return PROJECT_OK;
}

// Fails in two ways: a file that does not open or has an unknown marker gives a result code, while
// bad content is thrown as a ProjectFormatError for loadProject to print.
int ProjectManagerImpl::readProject(Project& project, const std::string& path, ProgressCallback cb, void* user) {
    std::fstream stream;
    if (!base::openFileStream(stream, path, true, false)) {
        base::logPrintf(__FILE__, __LINE__, "Fail To Open File (%s)!\n", path.c_str());
        return PROJECT_FAILED;
    }
    // The size comes from seeking to the end. Stored counts are checked against the bytes that
    // remain and progress is measured against it, so it must be known before the first read; a
    // failed tellg gives -1.
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    stream.seekg(0, std::ios::beg);
    if (size < 0 || !stream) throw ProjectFormatError("the file's size is unknown");
    ProjectInput in(stream, static_cast<uint64_t>(size), 0, ProgressSink(cb, user, static_cast<uint64_t>(size)));
    char marker[MARKER_BYTES];
    in.read(marker, MARKER_BYTES);
    detectVersion(marker);
    if (version_ == 0 || version_ > NEWEST_VERSION) {
        base::logPrintf(__FILE__, __LINE__, "Fail To Open File (%s)!\nUnknown File Version (%i)!\n", path.c_str(),
                        version_);
        return PROJECT_UNKNOWN_VERSION;
    }
    // The limits split the versions into 2000 to 3500, 3600 to 3800, and 3900 with 4000. A new
    // version needs its place here as well as in the table of versionOf.
    if (version_ <= 3500) readProject2000(project, in);
    else if (version_ <= 3800) readProject3600(project, in);
    else readProject3900(project, in);
    in.finish();
    return PROJECT_OK;
}

int ProjectManagerImpl::applyProject(const ProjectPtr& project) {
    if (!project) return -1;
    Scene* scene = Scene::instance();
    scene->setLevels(project->levels);
    scene->setExtruderMode(project->extruderMode);
    // Cleared last, so that whatever the two setters do to the flag, a project just applied counts
    // as unchanged.
    scene->setModified(false);
    return PROJECT_OK;
}

int ProjectManagerImpl::saveProjectAs(const QString& path, const QImage& preview1, const QImage& preview2,
                                      ProgressCallback cb, void* user) {
    Scene* scene = Scene::instance();
    if (scene->mode() == Scene::MODE_PREVIEW) {
        base::logPrintf(__FILE__, __LINE__, "Not Support To Save Gcode Model!\n");
        return 1;
    }
    if (path.isEmpty()) {
        base::logPrintf(__FILE__, __LINE__, "None FileName\n");
        return 1;
    }
    const std::string file = nativePath(path);
    base::ReplacingFile target(file, true);
    if (!target.isOpen()) {
        base::logPrintf(__FILE__, __LINE__, "Fail To Open File (%s)!\n", base::shownFileName(file).c_str());
        return 1;
    }
    const int status = guardedStatus(OtherException::Plain, [&] {
        writeProject(target.stream(), preview1, preview2, cb, user);
        return 0;
    });
    // Returning before the commit is what keeps the old file in place.
    if (status != 0) return 1;
    if (!target.commit()) {
        base::logPrintf(__FILE__, __LINE__, "Fail To Write File (%s)!\n", base::shownFileName(file).c_str());
        return 1;
    }
    // Called from saveProject, path refers to name_ itself; QString allows the self-assignment.
    name_ = path;
    scene->setModified(false);
    untitled_ = false;
    return 0;
}

int ProjectManagerImpl::saveProject(const QImage& preview1, const QImage& preview2, ProgressCallback cb,
                                    void* user) {
    // isModified is false during a preview, so saving then gives 0 and writes nothing. An untitled
    // project without changes also ends here, before it is asked for a path.
    if (!isModified()) return 0;
    // An untitled project has no place of its own yet: the caller asks for a path first.
    if (untitled_) {
        base::logPrintf(__FILE__, __LINE__, "None FileName\n");
        return 1;
    }
    return saveProjectAs(name_, preview1, preview2, cb, user);
}

// The project's name and the untitled flag are not reset here; newProject does that.
int ProjectManagerImpl::clearProject() {
    // Every history: nothing done to the old content may be undone into the new.
    CommandStack::instance()->clearAll();
    Scene* scene = Scene::instance();
    scene->setMode(Scene::MODE_MODEL, true);
    scene->clearLevels();
    scene->setActiveSupport(nullptr);
    scene->setExtruderMode(Scene::EXTRUDER_NORMAL);
    Selection::instance()->reset();
    return PROJECT_OK;
}

bool ProjectManagerImpl::isModified() const {
    const Scene* scene = Scene::instance();
    return scene->mode() != Scene::MODE_PREVIEW && scene->isModified();
}

QString ProjectManagerImpl::projectName() const {
    const Scene* scene = Scene::instance();
    if (scene->mode() != Scene::MODE_PREVIEW) return name_;
    // A dynamic_cast of a null pointer gives null, so a missing print file preview falls through
    // to the slice preview and then to the placeholder name.
    if (const auto* gcode = dynamic_cast<const GcodePreview*>(scene->gcodePreview()))
        return pathFromNative(gcode->fileName());
    if (const auto* slices = dynamic_cast<const SvgxPreview*>(scene->slicePreview()))
        return pathFromNative(slices->fileName());
    return kUntitledPreview;
}

QStringList ProjectManagerImpl::projectSuffixes() const { return {kSuffix}; }

}  // namespace graph
