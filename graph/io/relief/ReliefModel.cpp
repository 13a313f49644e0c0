/*
 * Wraps the relief mesh in a mesh model, with the work inside guardedStatus so that exceptions
 * become status codes; the caller's model is assigned last, so an earlier failure leaves it
 * untouched.
 */
#include "ReliefModel.h"

#include <cstdio>

#include "ReliefMesh.h"
#include "graph/MeshModel.h"
#include "graph/io/LoadStatus.h"

namespace graph {

int loadReliefModel(ModelPtr& model, const QImage& image, const ReliefParams& params) {
    return guardedStatus(OtherException::Unknown, [&] {
        const tvmesh::MeshPtr mesh = buildReliefMesh(image, params);
        if (!mesh) {
            std::printf("Fail To Make Relief From Image!\n");
            return LOAD_FAILED;
        }
        auto relief = std::make_shared<MeshModel>(mesh);
        relief->setMeshCheckState(MeshModel::MESH_SOUND);
        model = std::move(relief);
        return LOAD_OK;
    });
}

}  // namespace graph
