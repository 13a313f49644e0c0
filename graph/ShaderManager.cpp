/*
 * Compiles the shader programs, remembers where their uniforms live, and uploads values each time
 * a program is bound. initialize() walks a table that pairs each program with its sources and
 * uniform names, and must succeed before the bind methods are of use, since they rely on the
 * stored locations. Binding a model program also reads the current projection and view scale from
 * Scene and the height line from ColorTable, so a change there reaches the shader at the next
 * bind.
 */
#include "ShaderManager.h"

#include <QColor>
#include <QGenericMatrix>
#include <QMatrix4x4>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "Scene.h"
#include "SceneUtil.h"
#include "ShaderSources.h"

namespace graph {

namespace {

// Mat4 and QMatrix4x4 both read 16 floats row by row; Qt uploads them column-major.
QMatrix4x4 toQMatrix(const tvmesh::Mat4& m) { return QMatrix4x4(m.m); }

QVector4D toVector(const Rgba& c) { return {c[0], c[1], c[2], c[3]}; }

}  // namespace

// Never deleted, so the program members are not destroyed at exit, when the GL context may already
// be gone.
ShaderManager* ShaderManager::instance() {
    static ShaderManager* manager = new ShaderManager;
    return manager;
}

void ShaderManager::initialize() {
    using Uniforms = std::initializer_list<std::pair<int*, const char*>>;
    // Refers to the manager's own members, so filling in a step writes straight into them. The
    // uniforms list does not own its pairs; they live as long as the steps array, so a Step must
    // not be kept beyond this function.
    struct Step {
        QGLShaderProgram& program;
        const char* vertex;
        const char* fragment;
        const char* failure;
        const char* name;
        Uniforms uniforms;
    };
    // The string just before each uniform list is the label checkUniform() prints: a missing
    // uniform of model_ is logged under "Overhang", one of modelImage_ under "FloorClip".
    const Step steps[] = {
        {gridFloor_, shaders::GRID_FLOOR_VERTEX, shaders::GRID_FLOOR_FRAGMENT,
         "Fail To Initialize GridFloorShader!\n", "GridFloor", {{&gridRadius_, "Radius"}}},
        {model_, shaders::MODEL_VERTEX, shaders::MODEL_FRAGMENT, "Fail To Initialize Model Shader!\n", "Overhang",
         {{&modelLoc_.colorOnFloor, "ColorOnFloor"},
          {&modelLoc_.modelTransform, "ModelTransform"},
          {&modelLoc_.normalTransform, "NormalTransform"},
          {&modelLoc_.overhangColor, "OverhangColor"},
          {&modelLoc_.overhangSin, "OverhangSin"},
          {&modelLoc_.showOverhang, "ShowOverhang"},
          {&modelLoc_.clipFlag, "ClipFlag"},
          {&modelLoc_.clipZPos, "ClipZPos"},
          {&modelLoc_.clipDown, "ClipDown"},
          {&modelLoc_.transparentAlpha, "TransparentAlpha"},
          {&modelLoc_.currHeight, "CurrHeight"},
          {&modelLoc_.currColor, "CurrColor"},
          {&modelLoc_.lineWidth, "LineWidth"}}},
        {modelImage_, shaders::MODEL_IMAGE_VERTEX, shaders::MODEL_IMAGE_FRAGMENT,
         "Fail To Initialize ModelImage Shader!\n", "FloorClip", {{&imageModelTransform_, "ModelTransform"}}},
        {gradualColor_, shaders::GRADUAL_COLOR_VERTEX, shaders::GRADUAL_COLOR_FRAGMENT,
         "Fail to initialize ModelGradualColor Shader!\n", "ModelGradualColor",
         {{&gradualLoc_.modelTransform, "ModelTransform"},
          {&gradualLoc_.normalTransform, "NormalTransform"},
          {&gradualLoc_.interpolationTexture, "InterpolationTexture"},
          {&gradualLoc_.interpolationCount, "InterpolationCount"},
          {&gradualLoc_.minHeight, "MinHeight"},
          {&gradualLoc_.maxHeight, "MaxHeight"},
          {&gradualLoc_.currHeight, "CurrHeight"},
          {&gradualLoc_.currColor, "CurrColor"},
          {&gradualLoc_.lineWidth, "LineWidth"}}},
    };

    std::printf("Begin Initialize Shader!\n");
    for (const Step& step : steps) {
        // Uniform locations exist only once a program is linked, so loading comes first. On
        // failure the programs before this one stay built and initialized_ stays false.
        if (!loadProgram(step.program, step.vertex, step.fragment)) {
            std::printf("%s", step.failure);
            return;
        }
        // A missing uniform has already been reported by checkUniform.
        for (const auto& [location, uniform] : step.uniforms) {
            *location = step.program.uniformLocation(uniform);
            // GL also reports -1 for a uniform that is declared but has no effect on the output,
            // so a name listed above must really be used by its shader.
            if (!checkUniform(*location, uniform, step.name)) return;
        }
    }
    std::printf("Success Initialize Shader!\n");
    initialized_ = true;
}

bool ShaderManager::loadProgram(QGLShaderProgram& program, const char* vertexSource, const char* fragmentSource) {
    if (!program.addShaderFromSourceCode(QGLShader::Vertex, vertexSource)) {
        std::printf("Fail To Load Vertex Shader(%s), Log(%s)!\n", vertexSource, program.log().toUtf8().constData());
        return false;
    }
    if (!program.addShaderFromSourceCode(QGLShader::Fragment, fragmentSource)) {
        std::printf("Fail To Load Fragment Shader(%s), Log(%s)!\n", fragmentSource,
                    program.log().toUtf8().constData());
        return false;
    }
    if (!program.link()) {
        std::printf("Fail To Link Shader Program!, Log(%s)\n", program.log().toUtf8().constData());
        return false;
    }
    return true;
}

bool ShaderManager::checkUniform(int location, const char* uniform, const char* program) {
    if (location != -1) return true;
    std::printf("Unable To Locate \"%s\" In \"%s\" Shader!\n", uniform, program);
    return false;
}

// Dividing by the view scale keeps the line about equally thick on screen while zooming. For
// projection 0, a scale of 2 gives 0.25, and a scale of 100 gives 0.005, which is raised to 0.01.
float ShaderManager::lineWidth(int projection, float viewScale) {
    const float base = projection == 0 ? 0.5f : 0.2f;
    return std::max(base / viewScale, 0.01f);
}

// Normals need a matrix of their own, because under uneven scaling the model matrix would tilt
// them off the surface.
void ShaderManager::setNormalTransform(QGLShaderProgram& program, int location, const tvmesh::Mat4& modelTransform) {
    // QMatrix3x3 reads row by row, like Mat3, so the shader sees the normal matrix itself.
    program.setUniformValue(location, QMatrix3x3(normalMatrix(modelTransform).m));
}

// Uniforms can be set only while the program is bound. The shader divides by radius, so it must
// not be 0.
bool ShaderManager::bindGridFloorProgram(float radius) {
    if (!gridFloor_.bind()) {
        std::printf("Fail To bind GridFloor Shader Program!\n");
        return false;
    }
    gridFloor_.setUniformValue(gridRadius_, radius);
    return true;
}

// overhangSin is the sine of the overhang angle, not the angle: 45 degrees is passed as about
// 0.707. If binding fails, no uniform is touched and the caller is not told.
void ShaderManager::bindModelProgram(const Rgba& floorColor, bool showOverhang, const Rgba& overhangColor,
                                     float overhangSin, const tvmesh::Mat4& modelTransform, int clipKind,
                                     float alpha, float clipHeight, bool showHeightLine) {
    if (!model_.bind()) {
        std::printf("Fail To bind ColorOnFloor Shader Program!\n");
        return;
    }
    const Scene* scene = Scene::instance();
    float lineHeight;
    Rgba lineColor;
    ColorTable::instance()->heightLine(lineHeight, lineColor);
    model_.setUniformValue(modelLoc_.colorOnFloor, toVector(floorColor));
    model_.setUniformValue(modelLoc_.overhangColor, toVector(overhangColor));
    // A bool goes to the int overload, which GLSL accepts for a bool uniform.
    model_.setUniformValue(modelLoc_.showOverhang, showOverhang);
    model_.setUniformValue(modelLoc_.overhangSin, overhangSin);
    model_.setUniformValue(modelLoc_.modelTransform, toQMatrix(modelTransform));
    setNormalTransform(model_, modelLoc_.normalTransform, modelTransform);
    // Any kind other than 0 turns clipping on, and any of those other than 1 keeps the part below
    // clipHeight.
    model_.setUniformValue(modelLoc_.clipFlag, clipKind != 0);
    model_.setUniformValue(modelLoc_.clipZPos, clipHeight);
    model_.setUniformValue(modelLoc_.clipDown, clipKind == 1);
    // The shader applies this alpha only while clipping is on; with clipKind 0 it has no effect.
    model_.setUniformValue(modelLoc_.transparentAlpha, alpha);
    // The shader draws the line only for heights of 0 or more, so this value switches it off.
    model_.setUniformValue(modelLoc_.currHeight, showHeightLine ? lineHeight : -FLT_MAX);
    model_.setUniformValue(modelLoc_.currColor, toVector(lineColor));
    model_.setUniformValue(modelLoc_.lineWidth, lineWidth(scene->projection(), scene->viewScale()));
}

// The matrix is the sole uniform; colours come from the fixed-function material and light, which
// must be set before drawing.
void ShaderManager::bindModelImageProgram(const tvmesh::Mat4& modelTransform) {
    if (!modelImage_.bind()) {
        std::printf("Fail To bind ColorOnFloor Shader Program!\n");
        return;
    }
    modelImage_.setUniformValue(imageModelTransform_, toQMatrix(modelTransform));
}

void ShaderManager::bindGradualColorProgram(const tvmesh::Mat4& modelTransform, float maxHeight) {
    if (!gradualColor_.bind()) {
        std::printf("Fail To bind ModelColoring Shader Program!\n");
        return;
    }
    const Scene* scene = Scene::instance();
    const ColorTable* table = ColorTable::instance();
    float lineHeight;
    Rgba lineColor;
    table->heightLine(lineHeight, lineColor);
    gradualColor_.setUniformValue(gradualLoc_.modelTransform, toQMatrix(modelTransform));
    setNormalTransform(gradualColor_, gradualLoc_.normalTransform, modelTransform);
    // A sampler takes the texture unit's number, not a texture id.
    gradualColor_.setUniformValue(gradualLoc_.interpolationTexture, 0);
    // Must equal the texture's width, as the shader derives its sampling step from it. With 4
    // stops it steps by 0.25 from u = 0.375, the centre of the second texel; another count would
    // miss the centres.
    gradualColor_.setUniformValue(gradualLoc_.interpolationCount, static_cast<int>(table->layerHeights().size()));
    gradualColor_.setUniformValue(gradualLoc_.minHeight, 0.0f);
    gradualColor_.setUniformValue(gradualLoc_.maxHeight, std::max(maxHeight, 0.0f));
    // No switch is needed here: the shader leaves the line out when its height lies outside the
    // range from minHeight to maxHeight, give or take 0.001.
    gradualColor_.setUniformValue(gradualLoc_.currHeight, lineHeight);
    // QColor::fromRgbF expects components from 0 to 1.
    gradualColor_.setUniformValue(gradualLoc_.currColor,
                                  QColor::fromRgbF(lineColor[0], lineColor[1], lineColor[2], lineColor[3]));
    gradualColor_.setUniformValue(gradualLoc_.lineWidth, lineWidth(scene->projection(), scene->viewScale()));
}

}  // namespace graph
