#pragma once
// Stand-ins for the scene's neighbours: a print-file preview that draws one coloured square and
// records how it was asked to draw, a support and a scaffold column whose shape is one box, and a
// scaffold plane that records its size. Boxes are hit by rays through the mesh library's box test.
#include <GL/gl.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "InertModel.h"
#include "graph/PrintPreview.h"
#include "graph/ScaffoldPlane.h"
#include "graph/ScaffoldSupport.h"
#include "graph/SceneUtil.h"
#include "graph/Support.h"

namespace graph_test {

class FakePreview : public graph::PrintPreview {
public:
    explicit FakePreview(tvmesh::BBox box, std::vector<std::pair<float, int>>* calls = nullptr)
        : box_(box), calls_(calls) {}
    tvmesh::BBox boundingBox() const override { return box_; }
    // A flat square over the box's x-y extent at its top, in pure green.
    void render(float alpha, int colorExtruder) override {
        if (calls_) calls_->push_back({alpha, colorExtruder});
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
        glDisable(GL_LIGHTING);
        glColor4f(0, 1, 0, 1);
        glBegin(GL_QUADS);
        glVertex3f(box_.min.x, box_.min.y, box_.max.z);
        glVertex3f(box_.max.x, box_.min.y, box_.max.z);
        glVertex3f(box_.max.x, box_.max.y, box_.max.z);
        glVertex3f(box_.min.x, box_.max.y, box_.max.z);
        glEnd();
        glPopAttrib();
    }

private:
    tvmesh::BBox box_;
    std::vector<std::pair<float, int>>* calls_;
};

// Nearest hit of a ray on a box, as a pick result (point and distance only).
inline bool pickBox(const tvmesh::BBox& box, const tvmesh::Ray& ray, graph::PickResult& r) {
    const tvmesh::RayHit hit = tvmesh::intersectRayBox(ray, box);
    if (!hit.hit || hit.t < 0) return false;
    r.point = ray.origin + ray.direction * hit.t;
    r.distance = hit.t;
    return true;
}

class PickBoxSupport : public graph::Support {
public:
    explicit PickBoxSupport(tvmesh::BBox box) : box_(box) {}
    tvmesh::BBox boundingBox() override { return box_; }
    bool pick(graph::PickResult& r, bool& hitsOwn, const tvmesh::Ray& ray) override {
        hitsOwn = pickBox(box_, ray, r);
        return hitsOwn;
    }
    // The whole support counts as inside when its box's window box lies within the rectangle.
    bool supportsInRect(std::vector<graph::PickResult>&, bool& whole, const float corner1[2], const float corner2[2],
                        const tvmesh::Mat4& matrix, const double projection[16], const int viewport[4]) override {
        float lo[2], hi[2];
        graph::projectBoxToScreen(box_, matrix, projection, viewport, lo, hi);
        whole = true;
        for (int a = 0; a < 2; ++a)
            whole = whole && lo[a] >= std::min(corner1[a], corner2[a]) && hi[a] <= std::max(corner1[a], corner2[a]);
        return whole;
    }

private:
    tvmesh::BBox box_;
};

class BoxColumn : public Inert<graph::ScaffoldSupport> {
public:
    explicit BoxColumn(tvmesh::BBox box) : box_(box) {}
    tvmesh::BBox localBoundingBox() override { return box_; }
    tvmesh::Vec3 center() const override { return box_.center(); }
    bool pickByRay(graph::PickResult& r, const tvmesh::Ray& ray) override { return pickBox(box_, ray, r); }

private:
    tvmesh::BBox box_;
};

class SizedPlane : public graph::ScaffoldPlane {
public:
    void setSize(float w, float d) override {
        width = w;
        depth = d;
    }
    tvmesh::Vec3 center() const override { return {}; }
    void render(int, const tvmesh::BBox&, int, float, float) override {}
    bool pickByRay(graph::PickResult&, const tvmesh::Ray&) override { return false; }
    bool pickSupportByRay(graph::PickResult&, const tvmesh::Ray&) override { return false; }
    bool intersectsRect(const float*, const float*, const tvmesh::Mat4&, const double*, const int*) override {
        return false;
    }
    bool supportsInRect(std::vector<graph::PickResult>&, const float*, const float*, const tvmesh::Mat4&,
                        const double*, const int*) override {
        return false;
    }

    float width = 0, depth = 0;
};

}  // namespace graph_test

#include "graph/Scene.h"
#include "graph/Selection.h"

namespace graph_test {

// Puts the shared scene back to one empty base level on a machine of the given size, in model
// editing with a single print head, seen from the home view in an 800 by 600 window.
inline graph::Scene* resetScene(float x = 200, float y = 200, float z = 200) {
    graph::Scene* scene = graph::Scene::instance();
    scene->setLevels({graph::ScaffoldLevel()});
    scene->setMode(graph::Scene::MODE_MODEL);
    scene->setExtruderDistance(0);
    scene->setExtruderMode(graph::Scene::EXTRUDER_NORMAL);
    scene->setProjection(graph::Scene::PERSPECTIVE);
    scene->clearPreview();
    scene->setEditTool(nullptr);
    scene->setPlaneIndicator(nullptr);
    scene->setFreeSupports(nullptr);
    scene->setTemplatePlane(nullptr);
    scene->setTemplateColumn(nullptr);
    scene->setShowOutline(false);
    scene->setShowOverhang(false);
    scene->setRenderOption(1);
    scene->setViewport(0, 0, 800, 600);
    scene->initialize(x, y, z);
    scene->setModified(false);
    scene->clearUpdateReason();
    graph::Selection::instance()->reset();
    return scene;
}

}  // namespace graph_test
