#pragma once
// The scene's eye: eye, target and up with the near and far distances and the look-at matrix.
#include "mesh/Mat4.h"

namespace graph {

class Camera {
public:
    Camera(const tvmesh::Vec3& eye, const tvmesh::Vec3& target, const tvmesh::Vec3& up);

    void setLookAt(const tvmesh::Vec3& eye, const tvmesh::Vec3& target, const tvmesh::Vec3& up);
    // Keeps target and up.
    void setEye(const tvmesh::Vec3& eye) { setLookAt(eye, target_, up_); }
    void setNear(double distance) { near_ = distance; }
    void setFar(double distance) { far_ = distance; }

    const tvmesh::Mat4& viewMatrix() const { return lookAt_; }
    const tvmesh::Vec3& eye() const { return eye_; }
    const tvmesh::Vec3& target() const { return target_; }
    const tvmesh::Vec3& up() const { return up_; }
    double nearDistance() const { return near_; }
    double farDistance() const { return far_; }

private:
    double near_ = 1.0;
    double far_ = -1.0;
    tvmesh::Vec3 eye_, target_, up_;
    tvmesh::Mat4 lookAt_;
};

// The colours and direction of the scene's one OpenGL light (light 0, directional).
struct SceneLight {
    float ambient[4] = {1, 1, 1, 1};
    float diffuse[4] = {1, 1, 1, 1};
    float specular[4] = {1, 1, 1, 1};  // kept, not applied
    float direction[3] = {0, 0, 0};

    // Sets light 0 and the light model in the current context and enables the light.
    void apply() const;
};

}  // namespace graph
