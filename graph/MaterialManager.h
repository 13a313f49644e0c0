#pragma once
// The interface through which the rest of the program reads and changes the scene's colours. Every
// setter that returns a bool tells whether the change is visible now, that is whether a redraw is
// worth requesting. Pair operations take an extruder index and choose the entry for extruder 1 or
// the one for every other index.
#include <utility>
#include <vector>

namespace graph {

class MaterialManager {
public:
    virtual ~MaterialManager() = default;

    virtual bool setColor(int& extruder, float r, float g, float b, float a) = 0;
    virtual void color(int& extruder, float& r, float& g, float& b, float& a) = 0;
    virtual bool setPickedColor(int& extruder, float r, float g, float b, float a) = 0;
    virtual void pickedColor(int& extruder, float& r, float& g, float& b, float& a) = 0;
    virtual bool setActiveColor(int& extruder, float r, float g, float b, float a) = 0;
    virtual void activeColor(int& extruder, float& r, float& g, float& b, float& a) = 0;
    virtual bool setPickedActiveColor(int& extruder, float r, float g, float b, float a) = 0;
    virtual void pickedActiveColor(int& extruder, float& r, float& g, float& b, float& a) = 0;
    virtual bool setOutlineColor(float r, float g, float b, float a) = 0;
    virtual void outlineColor(float& r, float& g, float& b, float& a) = 0;
    virtual bool setOverhangColor(float r, float g, float b, float a) = 0;
    virtual void overhangColor(float& r, float& g, float& b, float& a) = 0;
    virtual bool setFloorContactColor(float r, float g, float b, float a) = 0;
    virtual void floorContactColor(float& r, float& g, float& b, float& a) = 0;
    virtual bool setExtruderColor(int& extruder, float r, float g, float b, float a) = 0;
    virtual void extruderColor(int& extruder, float& r, float& g, float& b, float& a) = 0;
    virtual bool setExtruderSecondColor(int& extruder, float r, float g, float b, float a) = 0;
    virtual void extruderSecondColor(int& extruder, float& r, float& g, float& b, float& a) = 0;
    virtual bool setMeshErrorColor(float r, float g, float b, float a) = 0;
    virtual void meshErrorColor(float& r, float& g, float& b, float& a) = 0;
    virtual bool setSupportColor(float r, float g, float b, float a) = 0;
    virtual void supportColor(float& r, float& g, float& b, float& a) = 0;
    virtual bool setMaterialValue(float value) = 0;
    virtual float materialValue() = 0;
    virtual bool setSupportPickedColor(float r, float g, float b, float a) = 0;
    virtual void supportPickedColor(float& r, float& g, float& b, float& a) = 0;
    virtual bool setSupportActiveColor(float r, float g, float b, float a) = 0;
    virtual void supportActiveColor(float& r, float& g, float& b, float& a) = 0;
    virtual bool setSupportPickedActiveColor(float r, float g, float b, float a) = 0;
    virtual void supportPickedActiveColor(float& r, float& g, float& b, float& a) = 0;
    virtual bool setSpareColor(float r, float g, float b, float a) = 0;
    virtual void spareColor(float& r, float& g, float& b, float& a) = 0;
    virtual bool setSupportMarkedColor(float r, float g, float b, float a) = 0;
    virtual void supportMarkedColor(float& r, float& g, float& b, float& a) = 0;
    // Tube radius of the rotation rings, mm; true while the rotation tool is shown.
    virtual bool setRingWidth(float width) = 0;
    virtual bool setCutPlaneColor(float r, float g, float b, float a) = 0;
    virtual void cutPlaneColor(float& r, float& g, float& b, float& a) = 0;
    virtual bool setCutPlaneActiveColor(float r, float g, float b, float a) = 0;
    virtual void cutPlaneActiveColor(float& r, float& g, float& b, float& a) = 0;
    // (layer height as a relative value, normalised position); needs a current OpenGL context.
    virtual void setLayerHeights(const std::vector<std::pair<float, float>>& stops) = 0;
    virtual void setDefaultHeightLineColor(float r, float g, float b, float a) = 0;
    virtual void defaultHeightLineColor(float& r, float& g, float& b, float& a) = 0;
};

}  // namespace graph
