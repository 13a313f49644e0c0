#pragma once
// The project manager: the manager operations in ProjectManagerImpl.cpp, the writer in
// ProjectWriting.cpp, the reader of the current generation (versions 3900 and 4000) in
// ProjectReading.cpp, the readers of the older generations (2000 to 3800), which put everything on
// one level, in ProjectReadingOld.cpp, and the support records of all of them in
// ProjectSupportReading.cpp. Its own state is the project's name, whether it is still
// untitled, and while a file is read its version and the support parameters read from it.
#include <string>
#include <vector>

#include "ProjectManager.h"
#include "ProjectStream.h"
#include "graph/Support.h"
#include "support/SupportParams.h"

namespace support {
struct SupportStructure;
}

namespace graph {

class ProjectManagerImpl : public ProjectManager {
public:
    // The first bytes of every project file: a NUL-padded marker naming its generation.
    static constexpr int MARKER_BYTES = 64;
    static constexpr int HEADER_BYTES = 76;
    static constexpr int NEWEST_VERSION = 4000;

    ProjectManagerImpl();
    ~ProjectManagerImpl() override = default;

    int newProject() override;
    int loadProject(ProjectPtr& project, const QString& path, ProgressCallback cb, void* user) override;
    int applyProject(const ProjectPtr& project) override;
    int saveProjectAs(const QString& path, const QImage& preview1, const QImage& preview2, ProgressCallback cb,
                      void* user) override;
    int saveProject(const QImage& preview1, const QImage& preview2, ProgressCallback cb, void* user) override;
    int clearProject() override;
    bool isUntitled() const override { return untitled_; }
    bool isModified() const override;
    QString projectName() const override;
    QStringList projectSuffixes() const override;

    // The version a marker names (4000, 3900, ... 3000, 2000), 0 for an unknown one.
    static int versionOf(const char (&marker)[MARKER_BYTES]);
    int version() const { return version_; }

    // --- writing: each step returns the bytes it wrote ---
    // The byte total that progress is measured against: exact for the scene's own records, with
    // the support shape meshes counted in place of the support records.
    static uint64_t estimateProjectSize(const std::vector<ScaffoldLevel>& levels, uint64_t preview1Size,
                                        uint64_t preview2Size);
    static uint64_t writeProjectHeader(ProjectOutput& out, int32_t levelCount, int32_t preview1Size,
                                       int32_t preview2Size);
    static uint64_t writeExtruderMode(ProjectOutput& out);
    static uint64_t writeLevels(ProjectOutput& out, const std::vector<ScaffoldLevel>& levels);
    static uint64_t writeModels(ProjectOutput& out, const ModelPtrs& models);

    // A model's supports with all their descendants, parents before children (depth first), each
    // with the position of its parent in the list, -1 for one that hangs on the model.
    struct FlatSupport {
        const Support* support;
        int32_t parent;
    };
    static std::vector<FlatSupport> flattenSupports(const Model& model);
    static uint64_t writeSupportRecord(ProjectOutput& out, const Support& support, int32_t parent);

    // --- reading, from the position after the marker; each returns the bytes it read ---
    void detectVersion(const char (&marker)[MARKER_BYTES]) { version_ = versionOf(marker); }
    uint64_t readProject3900(Project& project, ProjectInput& in);
    uint64_t readProject2000(Project& project, ProjectInput& in);
    uint64_t readProject3600(Project& project, ProjectInput& in);
    static uint64_t readMeshData(tvmesh::Mesh& mesh, ProjectInput& in, const std::string& name, int32_t vertexCount,
                                 int32_t indexCount);
    // A stored mesh check state; an unknown one reads as not yet checked.
    static int storedCheckState(int32_t stored);
    static uint64_t readSlcData(tvmesh::slc_data_t& data, ProjectInput& in, uint32_t layerCount, bool millimetres);
    uint64_t readSupports3800(ProjectInput& in, uint32_t count, const ModelPtr& model);
    // Builds the shape meshes for the structure and the support from them with the stored values.
    static void rebuildSupport(Support& support, support::SupportStructure& s, const SupportShape& values);

    // Older generations.
    struct ModelDescriptor {
        std::string name;
        int32_t vertexCount = 0;
        int32_t indexCount = 0;
        tvmesh::Mat4 matrix;
        int32_t extruderFlag = 0;
        int32_t supportCount = 0;
        int32_t meshCheckState = 0;
    };
    // What the version stores of the support parameters over the defaults; nothing before 3100.
    uint64_t readSupportParams(SupportParams& params, ProjectInput& in);
    uint64_t readModelDescriptors(std::vector<ModelDescriptor>& out, ProjectInput& in, int32_t count);
    uint64_t readSupports3000(ProjectInput& in, uint32_t count, const ModelPtr& model);
    uint64_t readSupports3100(ProjectInput& in, uint32_t count, const ModelPtr& model, const SupportParams& params);
    uint64_t readSupports3200(ProjectInput& in, uint32_t count, const ModelPtr& model, const SupportParams& params);
    uint64_t readSupports3400(ProjectInput& in, uint32_t count, const ModelPtr& model, const SupportParams& params);
    static void rebuildSupportWithParams(Support& support, support::SupportStructure& s, const SupportParams& params);

private:
    void writeProject(std::ostream& stream, const QImage& preview1, const QImage& preview2, ProgressCallback cb,
                      void* user) const;
    int readProject(Project& project, const std::string& path, ProgressCallback cb, void* user);
    void readLevel(ScaffoldLevel& level, ProjectInput& in);
    // One model block of the generations since 3600: record, geometry, supports.
    ModelPtr readModelBlock(ProjectInput& in, const SupportParams& params);
    // The support reader of the file's version; nothing for a count of 0.
    void readSupports(ProjectInput& in, int32_t storedCount, const ModelPtr& model, const SupportParams& params);
    uint64_t readSupportList(ProjectInput& in, uint32_t count, const ModelPtr& model, const SupportParams& params,
                             bool withTransform, bool skipEmpty);
    // The support editor takes the read parameters only once the whole file has been read.
    void handToEditor(const SupportParams& params) { editorParams_.push_back(params); }

    bool untitled_ = true;
    int version_ = 0;
    QString name_;
    std::vector<SupportParams> editorParams_;
};

}  // namespace graph
