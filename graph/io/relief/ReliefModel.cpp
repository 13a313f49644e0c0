#include "ReliefModel.h"

#include <cstdio>
#include <stdexcept>

#include "ReliefMesh.h"
#include "graph/MeshModel.h"

namespace graph {

int loadReliefModel(ModelPtr& model, const QImage& image, const ReliefParams& params) {
    try {
        const tvmesh::MeshPtr mesh = buildReliefMesh(image, params);
        if (!mesh) {
            std::printf("Fail To Make Relief From Image!\n");
            return 1;
        }
        auto relief = std::make_shared<MeshModel>(mesh);
        relief->setMeshCheckState(MeshModel::MESH_SOUND);
        model = std::move(relief);
        return 0;
    } catch (const std::bad_alloc& e) {
        std::printf("Bad Alloc: %s\n", e.what());
        return 2;
    } catch (const std::runtime_error& e) {
        std::printf("Runtime Error: %s\n", e.what());
        return 3;
    } catch (const std::exception& e) {
        std::printf("Unknown Error: %s\n", e.what());
        return 3;
    } catch (...) {
        std::printf("Unknown Error!\n");
        return 1;
    }
}

}  // namespace graph
