#pragma once
// The four GLSL programs of the 3D view and their uniforms: the fading floor grid, lit models with
// overhang highlight, floor band, clipping and the current-height line, models cut off at the build
// plate for off-screen images, and models coloured by layer height. Built once with a current
// context; objects bind a program just before drawing and release it right after.
#include <QGLShaderProgram>

#include "ColorTable.h"
#include "mesh/Mat4.h"

namespace graph {

class ShaderManager {
public:
    static ShaderManager* instance();

    // Builds the programs in order and looks up their uniforms; stops at the first failure.
    void initialize();
    bool isInitialized() const { return initialized_; }

    bool loadProgram(QGLShaderProgram& program, const char* vertexSource, const char* fragmentSource);
    // False, with a message, when the location is -1.
    bool checkUniform(int location, const char* uniform, const char* program);

    bool bindGridFloorProgram(float radius);
    // clipKind 0 none, 1 keep what lies at or above clipHeight, 2 keep what lies below it.
    void bindModelProgram(const Rgba& floorColor, bool showOverhang, const Rgba& overhangColor, float overhangSin,
                          const tvmesh::Mat4& modelTransform, int clipKind, float alpha, float clipHeight,
                          bool showHeightLine);
    void bindModelImageProgram(const tvmesh::Mat4& modelTransform);
    // The caller binds the colour table's layer-height texture on unit 0.
    void bindGradualColorProgram(const tvmesh::Mat4& modelTransform, float maxHeight);
    void releaseGridFloorProgram() { gridFloor_.release(); }
    void releaseModelProgram() { model_.release(); }
    void releaseModelImageProgram() { modelImage_.release(); }
    void releaseGradualColorProgram() { gradualColor_.release(); }

    // Width of the current-height line for the scene's projection and view scale.
    static float lineWidth(int projection, float viewScale);

private:
    ShaderManager() = default;
    void setNormalTransform(QGLShaderProgram& program, int location, const tvmesh::Mat4& modelTransform);

    bool initialized_ = false;
    int gridRadius_ = -1;
    struct {
        int colorOnFloor = -1, modelTransform = -1, normalTransform = -1, overhangColor = -1, overhangSin = -1,
            showOverhang = -1, clipFlag = -1, clipZPos = -1, clipDown = -1, transparentAlpha = -1,
            currHeight = -1, currColor = -1, lineWidth = -1;
    } modelLoc_;
    int imageModelTransform_ = -1;
    struct {
        int modelTransform = -1, normalTransform = -1, interpolationTexture = -1, interpolationCount = -1,
            minHeight = -1, maxHeight = -1, currHeight = -1, currColor = -1, lineWidth = -1;
    } gradualLoc_;
    QGLShaderProgram gridFloor_;
    QGLShaderProgram model_;
    QGLShaderProgram modelImage_;
    QGLShaderProgram gradualColor_;
};

}  // namespace graph
