#pragma once
// Automatic placement of models on the build plate, seen from above with the plate centred on the
// origin: `layoutModels` arranges a whole level without overlap (mode 0 packs from a corner and
// centres the result, mode 1 grows around the centre), and `placeNewModel` finds free room beside
// the models already there for a model or a block of models. Both return translations and change
// nothing; the box-level functions below do the work and are what the tests drive.
#include <vector>

#include "LayoutRects.h"
#include "graph/Model.h"

namespace graph {

struct PlatformSize {
    float width = 0, depth = 0;
};

// Mode 0 in detail: each box's placement rectangle (input order), the used rectangle before
// centring and the free rectangles left inside it.
struct CornerPacking {
    Rects placements;
    Rect used;
    Rects free;
};

CornerPacking packFromCorner(const PlatformSize& platform, const std::vector<tvmesh::BBox>& boxes, float spacing);
// One translation per box in input order; empty for no box or a mode other than 0 and 1.
std::vector<tvmesh::Vec3> layoutBoxes(const PlatformSize& platform, const std::vector<tvmesh::BBox>& boxes, int mode,
                                      float spacing);
// The translation that moves the block into free room among the others, whose boxes are given
// with their supports (the area they span) and without (the room they take).
tvmesh::Vec3 placeBlock(const PlatformSize& platform, const std::vector<tvmesh::BBox>& othersWithSupports,
                        const std::vector<tvmesh::BBox>& othersWithoutSupports, const tvmesh::BBox& block,
                        float spacing);

// Boxes with supports decide the layout. With no models or an unknown mode the output is untouched.
void layoutModels(const PlatformSize& platform, std::vector<tvmesh::Vec3>& translations, const ModelPtrs& models,
                  int mode, float spacing);
void placeNewModel(const PlatformSize& platform, tvmesh::Vec3& translation, const ModelPtrs& others,
                   const ModelPtrs& newModels, float spacing);

}  // namespace graph
