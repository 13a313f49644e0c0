#pragma once
// The scene's picture of the printer: the build plate with its fading grid, the outline of the build
// volume, the axis cross, and translucent walls that turn red where the content leaves the usable
// volume or white where the mouse hovers over a face (a click there picks that view). The volume is
// centred on the origin in x and y and stands on z = 0; tall machines show it only as high as the
// content needs.
#include "mesh/Geometry.h"

namespace graph {

class Scene;

class Platform {
public:
    // Out-of-volume flags: the faces and the two inner walls between the copies of dual printing.
    enum Flag { LEFT, RIGHT, TOP, BOTTOM, FRONT, BACK, INNER_LEFT, INNER_RIGHT, FLAG_COUNT };
    // Faces under the mouse, as pickFace numbers them.
    enum Face { FACE_NONE, FACE_FRONT, FACE_BACK, FACE_LEFT, FACE_RIGHT, FACE_TOP, FACE_BOTTOM };
    // Redraw reason when the highlighted face changes.
    static constexpr int UPDATE_REASON = 7;

    Platform(float x, float y, float z, Scene* scene);

    void setSize(float x, float y, float z);
    // Shortens a tall machine's drawn volume to the content and marks where the content leaves it.
    void fitToContent(const tvmesh::BBox& content);
    // Face of the drawn volume hit first by the ray; highlights it.
    bool pickFace(const tvmesh::Ray& ray, int& face);
    // Clears the highlight; true when there was one.
    bool takeChanged();
    void render();

    float width() const { return width_; }
    float depth() const { return depth_; }
    // The drawn volume height.
    float height() const { return height_; }
    float fullHeight() const { return floorExtent_.max.z; }
    bool isFullHeightShown() const { return fullHeightShown_; }
    int gridStep() const { return gridStep_; }
    float floorZ() const { return floorZ_; }
    const tvmesh::BBox& floorExtent() const { return floorExtent_; }
    bool outOfVolume(int flag) const { return outOfVolume_[flag]; }
    int highlightedFace() const { return highlightedFace_; }
    void setMarkContent(bool on) { markContent_ = on; }
    bool marksContent() const { return markContent_; }
    // The drawn volume as a box.
    tvmesh::BBox volumeBox() const;

private:
    void markContent(const tvmesh::BBox& content);
    // The plate seen from below while editing supports: grid nearly invisible, no border bands.
    bool seenFromBelow() const;
    void drawGrid(bool seeThrough) const;
    void drawOutline(bool seeThrough) const;
    void drawAxes() const;
    void drawInnerWalls() const;
    void drawFaces() const;

    bool outOfVolume_[FLAG_COUNT] = {};
    bool fullHeightShown_ = false;
    bool markContent_ = true;
    float floorZ_ = -0.05f;
    int gridStep_ = 10;
    float width_, depth_, height_;
    Scene* scene_;
    tvmesh::BBox floorExtent_;
    int highlightedFace_ = FACE_NONE;
};

}  // namespace graph
