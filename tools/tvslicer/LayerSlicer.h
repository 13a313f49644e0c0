#pragma once
// Cuts meshes and slice-contour data into one region per layer: closed integer contours in
// micrometres, outer contours counter-clockwise, holes clockwise.
#include <cstddef>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "mesh/Mesh.h"

namespace tvslicer {

constexpr double kMicrons = 1000.0;  // integer units per millimetre

inline ClipperLib::cInt toUnits(double mm) { return static_cast<ClipperLib::cInt>(std::llround(mm * kMicrons)); }
inline double toMm(ClipperLib::cInt units) { return static_cast<double>(units) / kMicrons; }

// What cutting a mesh came through: a flag per cut height, set where the cut had open chains, and
// how many faces were turned to match their neighbours' winding.
struct CutNotes {
    std::vector<char> openLayers;
    size_t turnedFaces = 0;
};

// One entry per cut height (ascending), each the union of everything the mesh holds there. Where
// the cut leaves chains open, faces wound against their neighbours (see facesToTurn) are turned to
// match them and the mesh is cut again, so that the layers do not depend on how faces were wound.
// Where holes in the mesh leave a cut's chains open, they are closed across the shortest gaps, end
// to start, a chain on itself only where no other chain's start is as near; a ring so closed that
// encloses next to nothing is dropped alone. Contours lie within toleranceMm of the cut, however
// short its edges, with no more vertices than that needs: fine meshes give no crowds of tiny moves.
std::vector<ClipperLib::Paths> sliceMesh(const tvmesh::Mesh& mesh, const std::vector<double>& cutZ, double toleranceMm,
                                         CutNotes* notes = nullptr);

// The contour layer that covers each cut height, or nothing outside the data's range.
std::vector<ClipperLib::Paths> sliceContours(const tvmesh::slc_data_t& data, const std::vector<double>& cutZ,
                                             double toleranceMm);

}  // namespace tvslicer
