#pragma once
// Simple solids the scene draws as aids or builds other shapes from: cube (scaffold planes),
// cylinder (columns and markers), sphere (support ends) and torus (rotation gizmo rings).
// Every mesh is closed, wound outward, with one unit normal per triangle and a current box.
#include "Mesh.h"

class Simple3DObject {
public:
    // A new empty mesh; an allocation failure is logged and thrown on.
    static tvmesh::MeshPtr newMesh();
    // x and y from -edge/2 to edge/2, z from 0 to edge.
    static tvmesh::MeshPtr makeCube(float edge);
    // Around the z axis from z = 0 to z = height.
    static tvmesh::MeshPtr makeCylinder(float radius, float height, int segments);
    // Centred on the origin: slices around the z axis, stacks from pole to pole.
    static tvmesh::MeshPtr makeSphere(float radius, int slices, int stacks);
    // Around the z axis, centred on the origin.
    static tvmesh::MeshPtr makeTorus(float ringRadius, float tubeRadius, int tubeSegments, int ringSegments);
};
