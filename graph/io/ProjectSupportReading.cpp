// The support records of every project generation. The shapes are never read: each support is
// rebuilt from its centre line, its flags and its sizes, then hung on its model or on the support
// its parent index names, and given its stored placement.
#include <string>

#include "ProjectManagerImpl.h"
#include "graph/Model.h"
#include "support/SupportGenerator.h"
#include "support/SupportRecords.h"

namespace graph {

using tvmesh::Vec3;

namespace {

// Deeper trees than this are no supports anyone built, and would only strain every walk over them.
constexpr int kMaxSupportDepth = 1000;
constexpr float kTolerance = 0.001f;  // mm

// One model's list of supports as the file orders it, each hung where its parent index says.
class SupportList {
public:
    SupportList(const ModelPtr& model, uint32_t count) : model_(model), depth_(count, 0), skipped_(count, false) {
        supports_.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            supports_.push_back(std::make_shared<Support>());
            supports_.back()->setModel(model.get());
        }
    }

    Support& operator[](size_t i) { return *supports_[i]; }
    void skip(size_t i) { skipped_[i] = true; }

    // A parent counts only when it comes earlier in the list and was not skipped: parents precede
    // their children in every valid file, so no cycle can form. Any other support hangs on the model.
    void attach(size_t i, int32_t parent) {
        if (parent >= 0 && static_cast<size_t>(parent) < i && !skipped_[static_cast<size_t>(parent)]) {
            const size_t p = static_cast<size_t>(parent);
            depth_[i] = depth_[p] + 1;
            if (depth_[i] > kMaxSupportDepth)
                throw ProjectFormatError("a support tree deeper than " + std::to_string(kMaxSupportDepth));
            supports_[p]->addChild(supports_[i]);
            supports_[i]->setParent(supports_[p]);
        } else {
            model_->addSupport(supports_[i]);
        }
    }

private:
    ModelPtr model_;
    SupportPtrs supports_;
    std::vector<int> depth_;
    std::vector<bool> skipped_;
};

// The default parameters with a support's stored shape values; end spheres when the ball is larger
// than `noBall`.
SupportParams paramsOf(const SupportShape& values, float noBall) {
    SupportParams params;
    params.type = values.type;
    params.postDiameter = values.postDiameter;
    params.tipDiameter = values.tipDiameter;
    params.baseDiameter = values.baseDiameter;
    params.sphereDiameter = values.sphereDiameter;
    params.sphereEnds = values.sphereDiameter > noBall;
    return params;
}

std::vector<Vec3> readPoints(ProjectInput& in, uint32_t count) {
    std::vector<Vec3> points(count);
    in.floats(reinterpret_cast<float*>(points.data()), 3 * static_cast<uint64_t>(count));
    return points;
}

// The flags and, before the points, the parent index and the point count of a support record.
struct RecordStart {
    support::SupportStructure structure;
    int32_t parent = -1;
    uint32_t pointCount = 0;
};

RecordStart readFlags(ProjectInput& in) {
    RecordStart r;
    r.structure.topContact = in.byte() != 0;
    r.structure.bottomFoot = in.byte() != 0;
    return r;
}

void readParentAndCount(ProjectInput& in, RecordStart& r) {
    r.parent = in.i32();
    r.pointCount = in.count(in.u32(), 12, "support points");
}

}  // namespace

void ProjectManagerImpl::readSupports(ProjectInput& in, int32_t storedCount, const ModelPtr& model,
                                      const SupportParams& params) {
    // The smallest record of each layout: a version 3000 record, the two flags with the parent
    // index and the point count, with the matrix too, with the five sizes too.
    const uint64_t recordBytes = version_ < 3100 ? 68 : version_ < 3400 ? 10 : version_ < 3800 ? 74 : 94;
    const uint32_t count = in.count(storedCount, recordBytes, "supports");
    if (count == 0) return;
    if (version_ < 3100) readSupports3000(in, count, model);
    else if (version_ < 3200) readSupports3100(in, count, model, params);
    else if (version_ < 3400) readSupports3200(in, count, model, params);
    else if (version_ < 3800) readSupports3400(in, count, model, params);
    else readSupports3800(in, count, model);
    in.report();
}

uint64_t ProjectManagerImpl::readSupports3800(ProjectInput& in, uint32_t count, const ModelPtr& model) {
    const uint64_t start = in.position();
    SupportList list(model, count);
    for (uint32_t i = 0; i < count; ++i) {
        RecordStart r = readFlags(in);
        SupportShape values;
        values.type = in.i32();
        values.postDiameter = in.f32();
        values.tipDiameter = in.f32();
        values.baseDiameter = in.f32();
        values.sphereDiameter = in.f32();
        readParentAndCount(in, r);
        const tvmesh::Mat4 matrix = in.matrix();
        r.structure.points = readPoints(in, r.pointCount);
        rebuildSupport(list[i], r.structure, values);
        // Depth first, so a support's children are hung on it only after its own transform.
        list.attach(i, r.parent);
        list[i].transform(matrix);
    }
    if (count > 0) handToEditor(paramsOf(list[0].shape(), 0));
    return in.position() - start;
}

void ProjectManagerImpl::rebuildSupport(Support& support, support::SupportStructure& s, const SupportShape& values) {
    const SupportParams params = paramsOf(values, kTolerance);
    support::SupportGenerator().buildMeshes(s.meshes, s, params);
    support.build(s, values);
}

void ProjectManagerImpl::rebuildSupportWithParams(Support& support, support::SupportStructure& s,
                                                  const SupportParams& params) {
    support::SupportGenerator().buildMeshes(s.meshes, s, params);
    support.buildFromParams(s, params);
}

uint64_t ProjectManagerImpl::readSupports3000(ProjectInput& in, uint32_t count, const ModelPtr& model) {
    const uint64_t start = in.position();
    SupportParams params;
    for (uint32_t i = 0; i < count; ++i) {
        float r[17];
        in.floats(r, 17);
        const float post = r[0], tipLength = r[7], onPlateLength = r[15];
        const Vec3 tip{r[1], r[2], r[3]}, base{r[9], r[10], r[11]};
        Vec3 tipDirection{r[4], r[5], r[6]}, baseDirection{r[12], r[13], r[14]};
        tipDirection.normalize();
        baseDirection.normalize();
        if (i == 0) {
            params.postDiameter = post;
            params.tipDiameter = r[8];
            params.baseDiameter = r[16];
        }
        support::SupportStructure s;
        s.topContact = true;
        s.bottomFoot = true;
        if (tip.z - 2 * post < -kTolerance) {
            // Too low for a tip and a foot: straight down to the plate.
            s.points = {tip, {tip.x, tip.y, 0}};
        } else {
            float h = tipLength, baseLength = base.z > kTolerance ? tipLength : onPlateLength;
            const float total = h + baseLength, height = tip.z - base.z;
            if (height - total < -kTolerance && total > 0) {
                h *= height / total;
                baseLength *= height / total;
            }
            s.points = {tip, tip - tipDirection * h, base - baseDirection * baseLength, base};
        }
        auto support = std::make_shared<Support>();
        rebuildSupportWithParams(*support, s, params);
        support->setModel(model.get());
        model->addSupport(support);
    }
    return in.position() - start;
}

uint64_t ProjectManagerImpl::readSupports3100(ProjectInput& in, uint32_t count, const ModelPtr& model,
                                              const SupportParams& params) {
    return readSupportList(in, count, model, params, false, true);
}

uint64_t ProjectManagerImpl::readSupports3200(ProjectInput& in, uint32_t count, const ModelPtr& model,
                                              const SupportParams& params) {
    return readSupportList(in, count, model, params, false, false);
}

uint64_t ProjectManagerImpl::readSupports3400(ProjectInput& in, uint32_t count, const ModelPtr& model,
                                              const SupportParams& params) {
    return readSupportList(in, count, model, params, true, false);
}

uint64_t ProjectManagerImpl::readSupportList(ProjectInput& in, uint32_t count, const ModelPtr& model,
                                             const SupportParams& params, bool withTransform, bool skipEmpty) {
    const uint64_t start = in.position();
    SupportList list(model, count);
    for (uint32_t i = 0; i < count; ++i) {
        RecordStart r = readFlags(in);
        readParentAndCount(in, r);
        const tvmesh::Mat4 matrix = withTransform ? in.matrix() : tvmesh::Mat4();
        r.structure.points = readPoints(in, r.pointCount);
        if (skipEmpty && r.structure.points.empty()) {
            list.skip(i);
            continue;
        }
        rebuildSupportWithParams(list[i], r.structure, params);
        list.attach(i, r.parent);
        if (withTransform) list[i].transform(matrix);
    }
    return in.position() - start;
}

}  // namespace graph
