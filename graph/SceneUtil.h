#pragma once
// Free functions shared by the scene objects and their callers: boxes of transformed points and
// meshes (also on the screen), pick rays, plane and normal transforms, and the conversion between
// the mesh library's row-major float matrices and OpenGL's column-major doubles. None keeps state.
#include <vector>

#include "mesh/Mesh.h"

namespace graph {

// Determinant below which the 3x3 inverses of normals and rotations treat a matrix as singular.
constexpr float INVERSE_TOLERANCE = 0.001f;

// Box of the points, each transformed with perspective divide; the empty box for no points.
tvmesh::BBox transformedPointsBox(const std::vector<tvmesh::Vec3>& points, const tvmesh::Mat4& m);
// Box of the eight transformed corners of a box.
tvmesh::BBox transformBox(const tvmesh::Mat4& m, const tvmesh::BBox& box);

// Window box (x, y; z left empty) of the part of the mesh that lies on or above the world floor z = 0.
tvmesh::BBox projectedMeshBox(const tvmesh::Mesh& mesh, const tvmesh::Mat4& modelMatrix,
                              const tvmesh::Mat4& viewMatrix, const double projection[16],
                              const int viewport[4]);
// Smallest and largest window x, y of the box's eight corners; returns the last gluProject result.
int projectBoxToScreen(const tvmesh::BBox& box, const tvmesh::Mat4& viewMatrix, const double projection[16],
                       const int viewport[4], float outMin[2], float outMax[2]);

// Ray from the near to the far plane through a window point (x, y in window pixels).
tvmesh::Ray makePickRay(const float windowPoint[2], const tvmesh::Mat4& viewMatrix, const int viewport[4],
                        const double projection[16]);
tvmesh::Ray transformRay(const tvmesh::Ray& ray, const tvmesh::Mat4& m);
// Inverse transpose of the upper 3x3, orthonormalised: turns normals the way m turns surfaces.
tvmesh::Mat3 normalMatrix(const tvmesh::Mat4& m);
// The plane expressed in the frame that m maps from.
tvmesh::Plane transformPlane(const tvmesh::Plane& plane, const tvmesh::Mat4& m);

void toGlMatrix(const tvmesh::Mat4& m, double out[16]);
tvmesh::Mat4 toFloatMatrix(const double in[16]);

// Winding-number test; contours are closed by repeating their first point, so the edge from the
// last point back to the first is not counted.
bool pointInPolygon(const tvmesh::Vec2& p, const std::vector<tvmesh::Vec2>& polygon);
// Negative signed area (clockwise with y up); false for fewer than three points.
bool isPolygonClockwise(const std::vector<tvmesh::Vec2>& polygon);

}  // namespace graph
