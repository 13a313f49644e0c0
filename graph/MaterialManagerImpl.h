/*
 * Declares the concrete end of the material interface, where each colour has a setter taking four
 * float channels by value and a getter handing them back through references. Colours kept per
 * extruder take the extruder first; the rest take only the channels. Every method is an override,
 * so a signature has to change here and in the interface together or the build fails.
 */
#pragma once
// The material interface over the colour table; it holds no data of its own.
#include "MaterialManager.h"

namespace graph {

class MaterialManagerImpl : public MaterialManager {
public:
    // The extruder is a non-const reference, so callers need an int variable rather than a
    // literal, and the signature lets the call change it. Keep a copy where the old value still
    // matters.
    bool setColor(int& extruder, float r, float g, float b, float a) override;
    // The channels come back only through the references, so this call has no return value to
    // report a failure with.
    void color(int& extruder, float& r, float& g, float& b, float& a) override;
    bool setPickedColor(int& extruder, float r, float g, float b, float a) override;
    void pickedColor(int& extruder, float& r, float& g, float& b, float& a) override;
    bool setActiveColor(int& extruder, float r, float g, float b, float a) override;
    void activeColor(int& extruder, float& r, float& g, float& b, float& a) override;
    bool setPickedActiveColor(int& extruder, float r, float g, float b, float a) override;
    void pickedActiveColor(int& extruder, float& r, float& g, float& b, float& a) override;
    // There is no extruder parameter, so a caller cannot ask for a different outline per extruder.
    bool setOutlineColor(float r, float g, float b, float a) override;
    void outlineColor(float& r, float& g, float& b, float& a) override;
    bool setOverhangColor(float r, float g, float b, float a) override;
    void overhangColor(float& r, float& g, float& b, float& a) override;
    bool setFloorContactColor(float r, float g, float b, float a) override;
    void floorContactColor(float& r, float& g, float& b, float& a) override;
    bool setExtruderColor(int& extruder, float r, float g, float b, float a) override;
    void extruderColor(int& extruder, float& r, float& g, float& b, float& a) override;
    bool setExtruderSecondColor(int& extruder, float r, float g, float b, float a) override;
    void extruderSecondColor(int& extruder, float& r, float& g, float& b, float& a) override;
    bool setMeshErrorColor(float r, float g, float b, float a) override;
    void meshErrorColor(float& r, float& g, float& b, float& a) override;
    bool setSupportColor(float r, float g, float b, float a) override;
    void supportColor(float& r, float& g, float& b, float& a) override;
    // A single number rather than a colour, which is why its getter can return it by value.
    bool setMaterialValue(float value) override;
    float materialValue() override;
    bool setSupportPickedColor(float r, float g, float b, float a) override;
    void supportPickedColor(float& r, float& g, float& b, float& a) override;
    bool setSupportActiveColor(float r, float g, float b, float a) override;
    void supportActiveColor(float& r, float& g, float& b, float& a) override;
    bool setSupportPickedActiveColor(float r, float g, float b, float a) override;
    void supportPickedActiveColor(float& r, float& g, float& b, float& a) override;
    bool setSpareColor(float r, float g, float b, float a) override;
    void spareColor(float& r, float& g, float& b, float& a) override;
    bool setSupportMarkedColor(float r, float g, float b, float a) override;
    void supportMarkedColor(float& r, float& g, float& b, float& a) override;
    // The width can only be set through this class; it declares no getter for it.
    bool setRingWidth(float width) override;
    bool setCutPlaneColor(float r, float g, float b, float a) override;
    void cutPlaneColor(float& r, float& g, float& b, float& a) override;
    bool setCutPlaneActiveColor(float r, float g, float b, float a) override;
    void cutPlaneActiveColor(float& r, float& g, float& b, float& a) override;
    // The caller's list is taken by const reference and is not changed; no result tells whether
    // the stops were accepted.
    void setLayerHeights(const std::vector<std::pair<float, float>>& stops) override;
    // Returns nothing, unlike the other colour setters here, which return a bool.
    void setDefaultHeightLineColor(float r, float g, float b, float a) override;
    void defaultHeightLineColor(float& r, float& g, float& b, float& a) override;
};

}  // namespace graph
