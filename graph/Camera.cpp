/*
 * Keeps the look-at matrix in step with the eye, target and up it was built from, and loads the
 * scene's light into OpenGL.
 */
#include "Camera.h"

#include <GL/gl.h>

namespace graph {

Camera::Camera(const tvmesh::Vec3& eye, const tvmesh::Vec3& target, const tvmesh::Vec3& up) {
    setLookAt(eye, target, up);
}

void Camera::setLookAt(const tvmesh::Vec3& eye, const tvmesh::Vec3& target, const tvmesh::Vec3& up) {
    lookAt_ = tvmesh::Mat4::lookAt(eye, target, up);
    eye_ = eye;
    target_ = target;
    up_ = up;
}

void SceneLight::apply() const {
    // The zero w makes the light directional; OpenGL transforms it by the modelview matrix current
    // at this call.
    const GLfloat position[4] = {direction[0], direction[1], direction[2], 0.0f};
    const GLfloat modelAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHT0);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, modelAmbient);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
}

}  // namespace graph
