#pragma once
// Shared set-up of the editing tests: the scene reset to one empty level in model editing, every
// undo history emptied, and placement snapshots compared within 1e-5.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "graph/tests/SceneDoubles.h"
#include "graph/tests/TestObjects.h"
#include "graph/edit/CommandStack.h"
#include "graph/edit/SupportEditor.h"

namespace graph_test {

inline void clearAllHistories() {
    graph::Scene* scene = graph::Scene::instance();
    for (int mode = graph::CommandStack::HISTORY_COUNT - 1; mode >= 0; --mode) {
        scene->setMode(mode, true);
        graph::CommandStack::instance()->clear();
    }
}

// The support editor back to its first state: defaults, no edit, no unattached supports.
inline void resetSupportEditor() {
    graph::SupportEditor* editor = graph::SupportEditor::instance();
    editor->endEdit();
    editor->clearUnattached();
    editor->workingParams = SupportParams();
    editor->committedParams = SupportParams();
}

// Everything a model command may change: placement, extruders, scene membership, the copy mode.
struct SceneState {
    std::vector<tvmesh::Mat4> matrices;
    std::vector<tvmesh::BBox> supportBoxes;
    std::vector<int> extruders;
    graph::ModelPtrs sceneModels;
    int extruderMode = 0;
};

inline SceneState captureState(const graph::ModelPtrs& models) {
    SceneState s;
    for (const graph::ModelPtr& m : models) {
        s.matrices.push_back(m->worldMatrix(true));
        for (const graph::SupportPtr& sup : m->supports()) s.supportBoxes.push_back(sup->boundingBox());
        s.extruders.push_back(m->extruder());
    }
    // Taking a model out and putting it back moves it to the end of its level: order is not state.
    s.sceneModels = graph::Scene::instance()->models(false);
    std::sort(s.sceneModels.begin(), s.sceneModels.end());
    s.extruderMode = graph::Scene::instance()->extruderMode();
    return s;
}

inline bool near(float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(a)); }

inline ::testing::AssertionResult sameState(const SceneState& a, const SceneState& b) {
    for (size_t i = 0; i < a.matrices.size(); ++i)
        for (int e = 0; e < 16; ++e)
            if (!near(a.matrices[i].m[e], b.matrices[i].m[e]))
                return ::testing::AssertionFailure() << "model " << i << " matrix element " << e << ": "
                                                     << a.matrices[i].m[e] << " vs " << b.matrices[i].m[e];
    for (size_t i = 0; i < a.supportBoxes.size(); ++i)
        for (int k = 0; k < 3; ++k)
            if (!near(a.supportBoxes[i].min[k], b.supportBoxes[i].min[k]) ||
                !near(a.supportBoxes[i].max[k], b.supportBoxes[i].max[k]))
                return ::testing::AssertionFailure() << "support box " << i << " differs on axis " << k;
    if (a.extruders != b.extruders) return ::testing::AssertionFailure() << "extruders differ";
    if (a.sceneModels != b.sceneModels) return ::testing::AssertionFailure() << "scene models differ";
    if (a.extruderMode != b.extruderMode) return ::testing::AssertionFailure() << "extruder mode differs";
    return ::testing::AssertionSuccess();
}

// A point model whose box spans the two corners.
inline graph::ModelPtr boxModel(const tvmesh::Vec3& lo, const tvmesh::Vec3& hi) {
    auto m = std::make_shared<PointModel>(std::vector<tvmesh::Vec3>{lo, hi});
    m->invalidateTransform();  // its box is measured on first use
    m->clean();
    return m;
}

// Picks exactly the given models, in order.
inline void pickModels(const graph::ModelPtrs& models) {
    graph::Selection* s = graph::Selection::instance();
    s->clearModels();
    s->pickMode = 2;  // add without toggling
    for (const graph::ModelPtr& m : models) s->pickModel(m);
    s->pickMode = graph::Selection::PICK_REPLACE;
}

class EditTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = resetScene();
        clearAllHistories();
        scene->setMode(graph::Scene::MODE_MODEL, true);
    }
    void TearDown() override {
        clearAllHistories();
        resetScene();
    }
    graph::Scene* scene = nullptr;
};

}  // namespace graph_test
