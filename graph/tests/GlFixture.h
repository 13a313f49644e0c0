#pragma once
// Shared set-up of the scene library's OpenGL tests: the test context current with a clean frame,
// an orthographic top view of x, y in [-HALF, HALF] mm, light 0 giving every surface exactly its
// material ambient colour (so probe pixels show the colour chosen), and small meshes.
#include <GL/gl.h>

#include <cmath>

#include "testkit/GlTestContext.h"
#include "graph/Scene.h"
#include "graph/Selection.h"
#include "graph/ShaderManager.h"
#include "mesh/Mesh.h"

namespace graph_test {

class GlTest : public ::testing::Test {
protected:
    static constexpr float HALF = 20.0f;  // mm from the centre to the edge of the view
    using Ctx = testkit::GlTestContext;

    void SetUp() override {
        ASSERT_TRUE(Ctx::get().makeCurrent());
        graph::ShaderManager* shaders = graph::ShaderManager::instance();
        if (!shaders->isInitialized()) shaders->initialize();
        ASSERT_TRUE(shaders->isInitialized());
        // The scene sets its own viewport when it comes into being: let that happen before ours.
        graph::Scene::instance();
        glViewport(0, 0, Ctx::SIZE, Ctx::SIZE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-HALF, HALF, -HALF, HALF, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        const GLfloat one[4] = {1, 1, 1, 1}, none[4] = {0, 0, 0, 1}, up[4] = {0, 0, 1, 0};
        glLightfv(GL_LIGHT0, GL_AMBIENT, one);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, none);
        glLightfv(GL_LIGHT0, GL_SPECULAR, none);
        glLightfv(GL_LIGHT0, GL_POSITION, up);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
        glEnable(GL_LIGHT0);
    }

    void TearDown() override {
        graph::Scene* scene = graph::Scene::instance();
        for (const graph::ModelPtr& m : scene->models(true)) scene->removeModel(m);
        scene->setRenderOption(1);
        scene->setMode(0);
        graph::Selection::instance()->reset();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // The colour at a point of the top view (x, y in mm).
    static QColor pixelAt(const QImage& image, float x, float y) {
        const int col = static_cast<int>((x + HALF) / (2 * HALF) * Ctx::SIZE);
        const int row = Ctx::SIZE - 1 - static_cast<int>((y + HALF) / (2 * HALF) * Ctx::SIZE);
        return image.pixelColor(col, row);
    }
    static QColor rgb(float r, float g, float b) { return QColor::fromRgbF(r, g, b); }
    // Expects the colour within 3 of 255 per channel.
    static void expectColor(const QImage& image, float x, float y, QColor expected) {
        const QColor got = pixelAt(image, x, y);
        EXPECT_TRUE(testkit::colorNear(got, expected, 3))
            << "at (" << x << ", " << y << "): got " << got.name().toStdString() << ", expected "
            << expected.name().toStdString();
    }
};

// A square of side 2 * half in the plane z, each triangle given the stored normal n.
inline tvmesh::MeshPtr squareMesh(float z, float half, tvmesh::Vec3 n = tvmesh::Vec3::UNIT_Z) {
    auto m = std::make_shared<tvmesh::Mesh>("square");
    m->vertices = {{-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z}};
    m->indices = {0, 1, 2, 0, 2, 3};
    m->normals = {n, n};
    m->updateBBox();
    return m;
}

// A flat strip of the given number of triangles (for counting display lists).
inline tvmesh::MeshPtr stripMesh(size_t triangles) {
    auto m = std::make_shared<tvmesh::Mesh>("strip");
    const size_t columns = triangles / 2 + 1;
    m->vertices.reserve(2 * (columns + 1));
    for (size_t i = 0; i <= columns; ++i) {
        m->vertices.push_back({static_cast<float>(i) * 0.01f, 0, 0});
        m->vertices.push_back({static_cast<float>(i) * 0.01f, 1, 0});
    }
    for (size_t t = 0; t < triangles; ++t) {
        const auto base = static_cast<uint32_t>(2 * (t / 2));
        if (t % 2 == 0) m->indices.insert(m->indices.end(), {base, base + 2, base + 1});
        else m->indices.insert(m->indices.end(), {base + 1, base + 2, base + 3});
    }
    m->computeFaceNormals();
    m->updateBBox();
    return m;
}

}  // namespace graph_test
