/*
 * Wraps the repair object in an owning handle and drives its steps in a fixed order: surplus and
 * overlapping faces are cleaned away before the holes are filled. A failed construction gives an
 * empty handle, and a handle whose topology was already released is refused by a second run.
 */
#include "MeshRepair.h"

#include <utility>

#include "ModelRepairData.h"

namespace tvrepair {

void RepairDataDeleter::operator()(ModelRepairData* data) const { delete data; }

namespace {
// The caller reports the failure (an empty handle makes repairMesh return -1).
template <class Input>
RepairDataPtr makeRepairData(Input&& input) {
    try {
        return RepairDataPtr(new ModelRepairData(std::forward<Input>(input)));
    } catch (...) {
        return nullptr;
    }
}
}  // namespace

RepairDataPtr createRepairData(const MeshArrays& input) { return makeRepairData(input); }
RepairDataPtr createRepairData(MeshArrays&& input) { return makeRepairData(std::move(input)); }

int repairMesh(const RepairDataPtr& data, MeshArrays& out, ProgressCallback cb, void* user) {
    if (!data || data->isSpent()) return -1;
    auto report = [&](unsigned percent) {
        if (cb) cb(percent, user);
    };
    ModelRepairData& d = *data;
    d.removeSmallComponents(10);
    report(10);
    d.repairCrowdedEdges();
    report(20);
    d.repairTripleEdges();
    report(30);
    d.removeFoldedFaces();
    report(40);
    d.removeSpikeFaces();
    report(50);
    d.fillSmallHoles();
    report(60);
    d.fillHole();
    report(100);
    // Asked before releaseTopology, which destroys the edges that isClosed walks; writeResult
    // needs only the points and faces.
    const bool closed = d.isClosed();
    d.releaseTopology();
    d.writeResult(out);
    return closed ? 0 : 1;
}

void destroyRepairData(RepairDataPtr& data) { data.reset(); }

}  // namespace tvrepair
