/*
 * Checks how meshes and ready-made slice contours become one stack of support layers, with input
 * in millimetres and contours in micrometres. Layer i is cut at its centre, (i + 0.5) times the
 * layer height, and holds one record per model, meshes first and slice parts after them. The
 * helper wraps meshes and matrices and runs the slicer; SliceMesh, which converts the vertices and
 * links neighbouring faces, is also tested by itself. Progress values are collected in a global
 * list that a test must clear before it uses them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MeshBuilders.h"
#include "PolygonTestUtil.h"
#include "support/Polygons.h"
#include "support/SupportSlicer.h"

using namespace support;
using namespace support_test;
using ClipperLib::Area;
using ClipperLib::Path;
using ClipperLib::Paths;
using tvmesh::Mat4;
using tvmesh::MeshPtr;
using tvmesh::Vec3;

namespace {

// Mesh k gets index k, and the identity where no matrix is given for it. Callers can therefore
// pass only the arguments their case is about.
LayerStack slice(const std::vector<MeshPtr>& meshes, const std::vector<SliceEntry>& parts = {},
                 float layerHeight = 0.2f, const std::vector<Mat4>& matrices = {},
                 const ProgressRange& progress = ProgressRange()) {
    std::vector<SliceMesh> sliceMeshes;
    for (size_t k = 0; k < meshes.size(); ++k)
        sliceMeshes.emplace_back(MeshEntry{meshes[k], k < matrices.size() ? matrices[k] : Mat4(), {}}, int(k));
    LayerStack out;
    SupportSlicer(progress).sliceAll(sliceMeshes, parts, layerHeight, out);
    return out;
}

// Sums signed areas, so clockwise holes subtract from their outer contours.
double totalArea(const Paths& paths) {
    double a = 0;
    for (const Path& p : paths) a += Area(p);
    return a;
}

// One slice-contour part: `layers` copies of a square, the contour closed by repeating its start.
SliceEntry slcSquares(float minZ, float thickness, int layers, float side, const Mat4& matrix = Mat4()) {
    auto data = std::make_shared<tvmesh::slc_data_t>();
    data->minZ = minZ;
    data->layerThickness = thickness;
    for (int i = 0; i < layers; ++i) {
        const float s = side + i;  // each layer a little wider, to tell them apart
        data->layers.push_back({{{0, 0}, {s, 0}, {s, s}, {0, s}, {0, 0}}});
    }
    return SliceEntry{data, matrix, {}};
}

// Shared by the tests that check progress; the callback is a plain function and cannot capture a
// local list.
std::vector<unsigned> g_reported;
void record(unsigned p, void*) { g_reported.push_back(p); }

}  // namespace

TEST(SupportSlicer, MillimetresRoundHalfUpAndTruncateNegatives) {
    // Both results are what adding 0.5 and cutting towards zero gives: 2.6 + 0.5 = 3.1 becomes 3,
    // and -2.7 + 0.5 = -2.2 becomes -2.
    EXPECT_EQ(toMicrons(0.0026f), 3);
    EXPECT_EQ(toMicrons(-0.0027f), -2);
    EXPECT_EQ(toMicrons(10.0f), 10000);
    // Values that are not finite, or too large like 3e9 mm, give an empty result instead of a
    // wrapped number.
    EXPECT_FALSE(toMicrons(INFINITY));
    EXPECT_FALSE(toMicrons(NAN));
    EXPECT_FALSE(toMicrons(3.0e9f));
}

TEST(SupportSlicer, TenMillimetreCubeGivesFiftyCounterClockwiseSquares) {
    const LayerStack stack = slice({boxMesh({0, 0, 0}, {10, 10, 10})});
    ASSERT_EQ(stack.size(), 50u);
    for (const LayerContours& layer : stack) {
        ASSERT_EQ(layer.size(), 1u);
        EXPECT_EQ(layer[0].model, 0);
        ASSERT_EQ(layer[0].contours.size(), 1u);
        const Path& c = layer[0].contours[0];
        // Each side wall is two triangles, so the cut also crosses their shared diagonal. Four
        // points mean that this extra point on the straight side was removed.
        EXPECT_EQ(c.size(), 4u);
        // 10000 * 10000 square micrometres; the positive sign means counter-clockwise.
        EXPECT_DOUBLE_EQ(Area(c), 1e8);
        EXPECT_EQ(pathBox(c), (IntBox{0, 0, 10000, 10000}));
    }
}

TEST(SupportSlicer, MeshBelowHalfALayerGivesNoLayer) {
    // The first cut would be at 0.1 mm, above the top at 0.09 mm.
    EXPECT_TRUE(slice({boxMesh({0, 0, 0}, {10, 10, 0.09f})}).empty());
}

TEST(SupportSlicer, VertexAtTheCuttingHeightCountsAsAbove) {
    // Centres at 100 and 300 µm: the apex lies exactly on the second.
    const LayerStack stack = slice({pyramidMesh(10, 0.3f)});
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[0][0].contours.size(), 1u);
    ASSERT_EQ(stack[1].size(), 1u);
    // The cut through the apex encloses nothing, but the record for the mesh is still there.
    EXPECT_TRUE(stack[1][0].contours.empty());
}

TEST(SupportSlicer, FacesInTheCuttingPlaneLeaveTheContourToTheirNeighbours) {
    // The top at 300 µm is the second cutting height: the side faces give the square there.
    const LayerStack stack = slice({boxMesh({0, 0, 0}, {10, 10, 0.3f})});
    ASSERT_EQ(stack.size(), 2u);
    // Vertices at the cutting height count as above it. The top face then lies wholly above and
    // adds nothing, while the side faces still cross the plane and give the full square.
    ASSERT_EQ(stack[1][0].contours.size(), 1u);
    EXPECT_DOUBLE_EQ(Area(stack[1][0].contours[0]), 1e8);
}

struct GapCase {
    const char* name;
    float gapMm;
    size_t contours;
};

void PrintTo(const GapCase& row, std::ostream* out) { *out << row.name; }

class SlicerGap : public testing::TestWithParam<GapCase> {};

TEST_P(SlicerGap, SmallGapsCloseLargerOnesAreDropped) {
    // A box open at +x, and apart from it a wall that nearly closes it.
    auto m = std::make_shared<tvmesh::Mesh>("open");
    // The second flag is the +x face, left out here; the wall below adds only that face, at 10 mm
    // plus the gap.
    addBox(*m, {0, 0, 0}, {10, 10, 1}, {true, false, true, true, true, true});
    const float x = 10 + GetParam().gapMm;
    addBox(*m, {x - 1, 0, 0}, {x, 10, 1}, {false, true, false, false, false, false});
    m->computeFaceNormals();
    const LayerStack stack = slice({m});
    ASSERT_EQ(stack.size(), 5u);
    // Layer 2 is cut at 0.5 mm, halfway up the box. A contour that cannot be closed is dropped as
    // a whole, so the count is 0 and not an open path.
    EXPECT_EQ(stack[2][0].contours.size(), GetParam().contours);
    if (GetParam().contours == 1) {
        // Closing a gap of 49 µm widens the square by up to 0.49 %, hence the tolerance of 1 %.
        EXPECT_NEAR(totalArea(stack[2][0].contours), 1e8, 1e8 * 0.01);
    }
}

// The largest gap still closed lies between 49 and 60 µm.
INSTANTIATE_TEST_SUITE_P(Cases, SlicerGap,
                         testing::Values(GapCase{"Closed", 0.0f, 1}, GapCase{"Gap30um", 0.03f, 1},
                                         GapCase{"Gap49um", 0.049f, 1}, GapCase{"Gap60um", 0.06f, 0},
                                         GapCase{"Gap1mm", 1.0f, 0}),
                         [](const testing::TestParamInfo<GapCase>& i) { return std::string(i.param.name); });

TEST(SupportSlicer, OverlappingMeshesKeepTheirRecordsOverlappingShellsOfOneMeshUnite) {
    auto twoShells = std::make_shared<tvmesh::Mesh>("two");
    addBox(*twoShells, {0, 0, 0}, {10, 10, 1});
    addBox(*twoShells, {5, 5, 0}, {15, 15, 1});
    const LayerStack stack = slice({boxMesh({0, 0, 0}, {10, 10, 1}), boxMesh({5, 5, 0}, {15, 15, 1}), twoShells});
    ASSERT_EQ(stack.size(), 5u);
    for (const LayerContours& layer : stack) {
        ASSERT_EQ(layer.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(layer[k].model, k);
            ASSERT_EQ(layer[k].contours.size(), 1u);
        }
        EXPECT_DOUBLE_EQ(Area(layer[0].contours[0]), 1e8);
        EXPECT_DOUBLE_EQ(Area(layer[1].contours[0]), 1e8);
        // The shells overlap in a 5 x 5 mm square, 25e6 square micrometres, which the union must
        // count once.
        EXPECT_DOUBLE_EQ(Area(layer[2].contours[0]), 2e8 - 25e6);
    }
}

TEST(SupportSlicer, HoleRunsClockwiseInsideItsOuterContour) {
    auto ring = std::make_shared<tvmesh::Mesh>("frame");
    // A square frame: four bars around a 6 mm hole.
    addBox(*ring, {0, 0, 0}, {10, 2, 1});
    addBox(*ring, {0, 8, 0}, {10, 10, 1});
    addBox(*ring, {0, 2, 0}, {2, 8, 1});
    addBox(*ring, {8, 2, 0}, {10, 8, 1});
    const LayerStack stack = slice({ring});
    ASSERT_EQ(stack.size(), 5u);
    const Paths& c = stack[2][0].contours;
    // The bars touch along whole faces. Two contours mean that those inner walls have gone and
    // only the outline and the hole remain.
    ASSERT_EQ(c.size(), 2u);
    EXPECT_DOUBLE_EQ(totalArea(c), 1e8 - 36e6);
    // The signs must differ, but the order of the two contours is left open.
    EXPECT_TRUE((Area(c[0]) > 0) != (Area(c[1]) > 0));
}

TEST(SupportSlicer, SlicePartsMapTheirLayersOntoSupportLayers) {
    // Part layers 0.1 mm thick; support layer i centred at (i + 0.5) * 0.2 takes part layer 2i + 1.
    const LayerStack stack = slice({}, {slcSquares(0.0f, 0.1f, 10, 5)});
    ASSERT_EQ(stack.size(), 5u);
    for (size_t i = 0; i < stack.size(); ++i) {
        ASSERT_EQ(stack[i].size(), 1u);
        EXPECT_EQ(stack[i][0].model, 0);
        ASSERT_EQ(stack[i][0].contours.size(), 1u);
        const Path& c = stack[i][0].contours[0];
        EXPECT_EQ(c.size(), 4u);  // the repeated first point is not taken
        // Layer i of the part has a side of 5 + i mm. Support layer 0 has its centre at 0.1 mm, on
        // the boundary between part layers 0 and 1, and takes the upper one: 5 + 1 = 6 mm. Support
        // layer 4 takes part layer 9, 14 mm wide.
        const int64_t side = (5 + 2 * int64_t(i) + 1) * 1000;
        EXPECT_EQ(pathBox(c), (IntBox{0, 0, side, side}));
    }
}

TEST(SupportSlicer, MirroredSlicePartTakesItsLayersInReverse) {
    Mat4 mirror;
    // Maps z to 1 - z, which turns the 1 mm high part upside down but keeps it between 0 and 1.
    mirror.m[10] = -1.0f;
    mirror.m[11] = 1.0f;
    const LayerStack stack = slice({}, {slcSquares(0.0f, 0.1f, 10, 5, mirror)});
    ASSERT_EQ(stack.size(), 5u);
    // Once mirrored, part layer 8 spans 0.1 to 0.2 mm. The centre at 0.1 again goes to the layer
    // above the boundary, so it is 8 and not 9; at 0.9 the same rule gives layer 0.
    EXPECT_EQ(pathBox(stack[0][0].contours[0]).maxX, (5 + 8) * 1000);
    EXPECT_EQ(pathBox(stack[4][0].contours[0]).maxX, (5 + 0) * 1000);
}

TEST(SupportSlicer, TallSlicePartGrowsTheStackWithEmptyMeshRecords) {
    // The mesh is 1 mm high and fills 5 layers; the part has 20 layers of 0.1 mm and needs 10.
    const LayerStack stack = slice({boxMesh({0, 0, 0}, {10, 10, 1})}, {slcSquares(0.0f, 0.1f, 20, 5)});
    ASSERT_EQ(stack.size(), 10u);
    for (size_t i = 0; i < stack.size(); ++i) {
        ASSERT_EQ(stack[i].size(), 2u);
        // Above its top the mesh keeps an empty record, so position k in each layer still belongs
        // to model k.
        EXPECT_EQ(stack[i][0].model, 0);
        EXPECT_EQ(stack[i][1].model, 1);
        EXPECT_EQ(stack[i][0].contours.size(), i < 5 ? 1u : 0u);
        EXPECT_EQ(stack[i][1].contours.size(), 1u);
    }
}

TEST(SupportSlicer, SlicePartAfterMeshesBelowHalfALayerGetsIndexZero) {
    // The mesh is too low to leave any record, so the part is numbered 0 although a mesh was
    // passed in.
    const LayerStack stack = slice({boxMesh({0, 0, 0}, {10, 10, 0.05f})}, {slcSquares(0.0f, 0.1f, 4, 5)});
    ASSERT_EQ(stack.size(), 2u);
    for (const LayerContours& layer : stack) {
        ASSERT_EQ(layer.size(), 1u);
        EXPECT_EQ(layer[0].model, 0);
    }
}

TEST(SupportSlicer, SliceContoursTooShortToEncloseAreSkipped) {
    SliceEntry part = slcSquares(0.0f, 0.2f, 1, 5);
    // Runs out and back along one line: without the repeated start only two points are left, which
    // enclose no area. The contour added next has no points at all.
    part.slices->layers[0].push_back({{0, 0}, {1, 1}, {0, 0}});
    part.slices->layers[0].push_back({});
    const LayerStack stack = slice({}, {part});
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack[0][0].contours.size(), 1u);
}

TEST(SupportSlicer, ProgressSplitsNineToOneBetweenAMeshAndAPart) {
    g_reported.clear();
    slice({boxMesh({0, 0, 0}, {10, 10, 1})}, {slcSquares(0.0f, 0.1f, 10, 5)}, 0.2f, {},
          ProgressRange(record, nullptr, 0, 100));
    // The mesh gets 90 of the 100 and reports after each of its five layers, in steps of 18. The
    // second 90 comes from the part, which reports when it starts.
    EXPECT_EQ(g_reported, (std::vector<unsigned>{18, 36, 54, 72, 90, 90}));
    g_reported.clear();
    slice({}, {slcSquares(0.0f, 0.1f, 10, 5), slcSquares(0.0f, 0.1f, 10, 5)}, 0.2f, {},
          ProgressRange(record, nullptr, 20, 60));
    // Without meshes the parts share the whole range of 40, each reporting its start: 20, then 40.
    // The end value 60 is not reported.
    EXPECT_EQ(g_reported, (std::vector<unsigned>{20, 40}));
}

TEST(SupportSlicer, NonPositiveLayerHeightSlicesNothing) {
    // Covers meshes and parts alike: with no usable height the stack stays empty.
    EXPECT_TRUE(slice({boxMesh({0, 0, 0}, {10, 10, 10})}, {slcSquares(0.0f, 0.1f, 10, 5)}, 0.0f).empty());
    EXPECT_TRUE(slice({boxMesh({0, 0, 0}, {10, 10, 10})}, {}, -0.2f).empty());
}

// A model placed far above the plate would need millions of layers (a million millimetres up, five
// million layers and gigabytes): refused with a message before any layer is made.
TEST(SupportSlicer, LayerStacksBeyondTheLimitAreRefused) {
    // The accepted row checks the near side of the limit of 100000: the part ends at 19990 + 1 mm,
    // and 19991 / 0.2 = 99955 layers.
    const struct {
        const char* name;
        std::vector<MeshPtr> meshes;
        std::vector<SliceEntry> parts;
        bool refused;
        size_t layers;
    } rows[] = {
        {"slice contours far up", {}, {slcSquares(0.0f, 0.1f, 10, 5, Mat4::translation({0, 0, 1e6f}))}, true, 0},
        {"mesh far up", {boxMesh({0, 0, 1e6f}, {10, 10, 1e6f + 1})}, {}, true, 0},
        {"slice contours just below the limit", {}, {slcSquares(0.0f, 0.1f, 10, 5, Mat4::translation({0, 0, 19990}))},
         false, 99955},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<SliceMesh> meshes;
        // Built outside the try block, so the exception expected below can only come from
        // sliceAll.
        for (size_t k = 0; k < row.meshes.size(); ++k) meshes.emplace_back(MeshEntry{row.meshes[k], Mat4(), {}}, int(k));
        LayerStack out;
        if (row.refused) {
            try {
                SupportSlicer().sliceAll(meshes, row.parts, 0.2f, out);
                ADD_FAILURE() << "sliced";
            } catch (const std::runtime_error& e) {
                // The message must name the limit, so that any other runtime error fails the test.
                EXPECT_NE(std::string(e.what()).find("100000"), std::string::npos) << e.what();
            }
        } else {
            SupportSlicer().sliceAll(meshes, row.parts, 0.2f, out);
        }
        // For refused rows this also checks that the output was left empty.
        EXPECT_EQ(out.size(), row.layers);
    }
}

TEST(SliceMesh, NeighboursPairAcrossSharedEdges) {
    const SliceMesh mesh(MeshEntry{boxMesh({0, 0, 0}, {1, 1, 1}), Mat4(), {}}, 3);
    EXPECT_EQ(mesh.index, 3);
    EXPECT_EQ(mesh.top, 1000);
    ASSERT_EQ(mesh.faces.size(), 12u);
    for (int32_t i = 0; i < 12; ++i) {
        for (const int32_t j : mesh.faces[i].neighbours) {
            // A closed box has two faces at every edge, so no face may lack a neighbour.
            ASSERT_NE(j, SliceMesh::kNoNeighbour);
            const int32_t* back = mesh.faces[j].neighbours;
            // The link must be mutual, but the slot it occupies in the other face does not matter.
            EXPECT_TRUE(back[0] == i || back[1] == i || back[2] == i);
        }
    }
}

TEST(SliceMesh, WorldMatrixAppliesAndPointsAtInfinityAreDropped) {
    Mat4 shift = Mat4::translation({1, 2, 3});
    const SliceMesh moved(MeshEntry{boxMesh({0, 0, 0}, {1, 1, 1}), shift, {}}, 0);
    // Vertex 7 is the box corner (1, 1, 1), moved to (2, 3, 4) mm; the top at 4000 µm covers its
    // z.
    EXPECT_EQ(moved.vertices[7].x, 2000);
    EXPECT_EQ(moved.vertices[7].y, 3000);
    EXPECT_EQ(moved.top, 4000);
    // w = x: the vertices on x = 0 have no finite image; every face touching them goes.
    Mat4 projective;
    projective.m[12] = 1.0f;
    projective.m[15] = 0.0f;
    const SliceMesh projected(MeshEntry{boxMesh({0, 0, 0}, {1, 1, 1}), projective, {}}, 0);
    EXPECT_EQ(projected.faces.size(), 2u);  // only the +x side keeps all its corners
    LayerStack out;
    SupportSlicer().sliceAll({projected}, {}, 0.2f, out);
    // The two faces left form one upright wall, whose cut is an open line, so the layers have a
    // record for the mesh but no contour.
    for (const LayerContours& layer : out) EXPECT_TRUE(layer[0].contours.empty());
}

TEST(ProgressRange, ReportsItsShareInSinglePrecision) {
    g_reported.clear();
    ProgressRange().report(0.5f);  // no callback: nothing
    // The range is 100 wide and starts at 20, so 0.7 must give 20 + 70 = 90; cutting a product of
    // 69.99 would give 89.
    const ProgressRange range(record, nullptr, 20, 120);
    range.report(0.0f);
    range.report(0.7f);  // 0.7f * 100 is exactly 70 in single precision (69 in double)
    range.report(1.0f);
    EXPECT_EQ(g_reported, (std::vector<unsigned>{20, 90, 120}));
}
