#pragma once
// The scene library's door for the project as a whole: a new project, reading a project file into
// a Project (on the task thread, without touching the scene), putting a read project into the scene,
// writing the scene to a project file, clearing the scene, and what the project is called and
// whether it changed. Failures are result codes, with what went wrong printed on standard output;
// nothing is thrown out of it.
#include <QImage>
#include <QString>
#include <QStringList>

#include "Project.h"
#include "mesh/Progress.h"

namespace graph {

// Results of loadProject; saving gives 0 written or 1 not written.
constexpr int PROJECT_OK = 0;
constexpr int PROJECT_NOT_A_PROJECT = -1;  // the path's suffix is not the project suffix
// Not opened, truncated or inconsistent, or an exception of no standard type.
constexpr int PROJECT_FAILED = 1;
constexpr int PROJECT_OUT_OF_MEMORY = 2;
constexpr int PROJECT_ERROR = 3;             // another standard exception
constexpr int PROJECT_UNKNOWN_VERSION = 5;  // no known marker, or a later generation

class ProjectManager {
public:
    virtual ~ProjectManager() = default;

    // Names the project "untitle.svp", untitled and unmodified; the scene content stays (callers
    // clear it first).
    virtual int newProject() = 0;
    // On 0 `project` holds what was read, the project is named by the path and counts as unchanged.
    // On any other result `project` is empty and the name and flags are as they were.
    virtual int loadProject(ProjectPtr& project, const QString& path, ProgressCallback cb, void* user) = 0;
    // The scene takes the project's levels and extruder mode; -1 for a null project.
    virtual int applyProject(const ProjectPtr& project) = 0;
    // An empty image stores no picture. A failed save keeps the old file, the name and the flags.
    virtual int saveProjectAs(const QString& path, const QImage& preview1, const QImage& preview2,
                              ProgressCallback cb, void* user) = 0;
    // Writes to the current name when something changed; 0 without writing when nothing did.
    virtual int saveProject(const QImage& preview1, const QImage& preview2, ProgressCallback cb, void* user) = 0;
    // Empties the scene, every undo history and the selection, back to model editing.
    virtual int clearProject() = 0;
    virtual bool isUntitled() const = 0;
    // Never while a print file is previewed.
    virtual bool isModified() const = 0;
    // The project path, or while a print file is previewed that file's name.
    virtual QString projectName() const = 0;
    virtual QStringList projectSuffixes() const = 0;
};

}  // namespace graph
