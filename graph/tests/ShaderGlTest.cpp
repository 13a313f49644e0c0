/*
 * Runs the shader programs and the layer-height texture on a live OpenGL context from the GlTest
 * fixture. Binding is checked through the current program name, broken sources through the
 * messages on standard output, and the grid and the texture by reading pixels and texels back.
 * Programs, blending and the colour mask are context-wide state, so each successful bind is paired
 * with its release, and the drawing test restores what it changed before it reads the image.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "GlFixture.h"
#include "graph/ColorTable.h"
#include "graph/ShaderManager.h"

using namespace graph;

namespace {

class ShaderGl : public graph_test::GlTest {};

// OpenGL reports 0 when no program is in use, so 0 after a release means the fixed pipeline is
// back.
GLint currentProgram() {
    GLint id = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &id);
    return id;
}

TEST_F(ShaderGl, AllFourProgramsBindAndRelease) {
    ShaderManager* s = ShaderManager::instance();
    ASSERT_TRUE(s->isInitialized());
    EXPECT_TRUE(s->bindGridFloorProgram(10));
    EXPECT_NE(currentProgram(), 0);
    s->releaseGridFloorProgram();
    EXPECT_EQ(currentProgram(), 0);
    const Rgba c{1, 0, 0, 1};
    s->bindModelProgram(c, true, c, 0.7f, tvmesh::Mat4::IDENTITY, 1, 0.5f, 3, true);
    EXPECT_NE(currentProgram(), 0);
    s->releaseModelProgram();
    s->bindModelImageProgram(tvmesh::Mat4::IDENTITY);
    EXPECT_NE(currentProgram(), 0);
    s->releaseModelImageProgram();
    s->bindGradualColorProgram(tvmesh::Mat4::IDENTITY, -5);
    EXPECT_NE(currentProgram(), 0);
    s->releaseGradualColorProgram();
    EXPECT_EQ(currentProgram(), 0);
}

struct BadProgram {
    const char* name;
    const char* vertex;
    const char* fragment;
    const char* message;
};

void PrintTo(const BadProgram& row, std::ostream* out) { *out << row.name; }

// Uses WithParamInterface because GlTest already brings in testing::Test; TestWithParam would add
// a second copy of that base.
class ShaderLoadFailure : public graph_test::GlTest, public ::testing::WithParamInterface<BadProgram> {};

TEST_P(ShaderLoadFailure, IsReportedAndRefused) {
    const BadProgram& p = GetParam();
    QGLShaderProgram program;
    // loadProgram() reports on standard output, so the capture must start before the call.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ShaderManager::instance()->loadProgram(program, p.vertex, p.fragment));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(p.message), std::string::npos) << out;
}

const char* const kVertex = "#version 110\nvoid main() { gl_Position = ftransform(); }\n";
const char* const kFragment = "#version 110\nvoid main() { gl_FragColor = vec4(1.0); }\n";

// Each row breaks one step. The link row's two shaders compile on their own, but the fragment
// shader reads a varying that the vertex shader never writes, so the failure comes only at
// linking.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShaderLoadFailure,
    ::testing::Values(BadProgram{"Vertex", "#version 110\nvoid main() { oops }\n", kFragment,
                                 "Fail To Load Vertex Shader(#version 110"},
                      BadProgram{"Fragment", kVertex, "#version 110\nvoid main() { gl_FragColor = 1; }\n",
                                 "Fail To Load Fragment Shader(#version 110"},
                      BadProgram{"Link", kVertex,
                                 "#version 110\nvarying vec3 missing;\n"
                                 "void main() { gl_FragColor = vec4(missing, 1.0); }\n",
                                 "Fail To Link Shader Program!, Log("}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShaderGl, GridFadesToNothingAtTheRadius) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);  // an opaque frame reads back unscaled
    ASSERT_TRUE(ShaderManager::instance()->bindGridFloorProgram(16));
    glBegin(GL_QUADS);
    glColor4f(1, 1, 1, 1);
    glVertex3f(-HALF, -HALF, 0);
    glVertex3f(HALF, -HALF, 0);
    glVertex3f(HALF, HALF, 0);
    glVertex3f(-HALF, HALF, 0);
    glEnd();
    ShaderManager::instance()->releaseGridFloorProgram();
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const QImage image = Ctx::get().image();
    EXPECT_GT(pixelAt(image, 0.2f, 0.2f).red(), 240);
    // The fade is linear over the radius of 16: at distance 8 half the white is left, 255 * (1 - 8
    // / 16), about 128. At 17 nothing remains.
    EXPECT_NEAR(pixelAt(image, 8, 0).red(), 128, 10);
    EXPECT_LT(pixelAt(image, 17, 0).red(), 5);
}

TEST_F(ShaderGl, LayerHeightTextureHoldsTheStops) {
    ColorTable* t = ColorTable::instance();
    // A stop's first number goes to red and its second to alpha, so {0.5, 0.5} becomes the texel
    // (0.5, 0, 0, 0.5).
    t->setLayerHeights({{1, 0}, {0.5f, 0.5f}, {1, 1}});
    ASSERT_NE(t->texture(), 0u);
    EXPECT_TRUE(glIsTexture(t->texture()));
    float texels[12] = {};
    // Reads whatever is bound to GL_TEXTURE_1D. Nothing is bound here, so the test relies on
    // setLayerHeights() leaving its texture bound.
    glGetTexImage(GL_TEXTURE_1D, 0, GL_RGBA, GL_FLOAT, texels);
    // The texture keeps 8 bits a channel.
    const float expected[12] = {1, 0, 0, 0, 0.5f, 0, 0, 0.5f, 1, 0, 0, 1};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(texels[i], expected[i], 1.0f / 255) << i;

    const unsigned name = t->texture();
    t->setLayerHeights({});
    EXPECT_EQ(t->texture(), name);
    EXPECT_TRUE(glIsTexture(name));
    // Starts at -1 so that a width of 0 can only come from the query. An empty list keeps the
    // texture name and shrinks the image to nothing.
    GLint width = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_1D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 0);
    EXPECT_TRUE(t->layerHeights().empty());
}

}  // namespace
