/*
 * Reads and writes the colours and two plain numbers held in the shared ColorTable. A setter
 * stores its value first; depending on the entry it then asks Scene or Selection whether something
 * that shows the value is present, returns true without asking, or returns nothing. Getters only
 * copy an entry out through their reference parameters. These methods use no fields of their own,
 * so every instance works on the same table. Entries are reached either through the table's named
 * accessors or, for the support, spare and cut plane colours, by an index constant.
 */
#include "MaterialManagerImpl.h"

#include "ColorTable.h"
#include "Scene.h"
#include "Selection.h"

namespace graph {

namespace {

// Kind of the edit tool whose gizmo the ring width shapes.
constexpr int kRotateTool = 2;

ColorTable& table() { return *ColorTable::instance(); }
// Returns a reference into the table, so store changes the shared entry itself and not a copy.
Rgba& entry(int index) { return table().colors[index]; }

// Replaces all four channels at once, as given: values are not clamped to 0 to 1 here.
void store(Rgba& e, float r, float g, float b, float a) { e = {r, g, b, a}; }
void load(const Rgba& e, float& r, float& g, float& b, float& a) {
    r = e[0];
    g = e[1];
    b = e[2];
    a = e[3];
}

// This and the next two helpers answer only whether a redraw could show something; setters call
// them after storing, so they never hold a change back.
bool levelHasModels() { return !Scene::instance()->models(true).empty(); }
bool hasPickedModels() { return !Selection::instance()->pickedModels().empty(); }
bool hasActiveObject() { return Selection::instance()->active() != nullptr; }

}  // namespace

// False does not mean the colour was refused: with no models in the level it is stored all the
// same, and models loaded later find it in the table.
bool MaterialManagerImpl::setColor(int& extruder, float r, float g, float b, float a) {
    store(table().modelColor(extruder), r, g, b, a);
    return levelHasModels();
}
void MaterialManagerImpl::color(int& extruder, float& r, float& g, float& b, float& a) {
    load(table().modelColor(extruder), r, g, b, a);
}

bool MaterialManagerImpl::setPickedColor(int& extruder, float r, float g, float b, float a) {
    store(table().pickedColor(extruder), r, g, b, a);
    return hasPickedModels();
}
void MaterialManagerImpl::pickedColor(int& extruder, float& r, float& g, float& b, float& a) {
    load(table().pickedColor(extruder), r, g, b, a);
}

// Asks for an active object, not for picked models, because these are separate states in
// Selection.
bool MaterialManagerImpl::setActiveColor(int& extruder, float r, float g, float b, float a) {
    store(table().activeColor(extruder), r, g, b, a);
    return hasActiveObject();
}
void MaterialManagerImpl::activeColor(int& extruder, float& r, float& g, float& b, float& a) {
    load(table().activeColor(extruder), r, g, b, a);
}

// The active object alone decides the result; the list of picked models is not consulted.
bool MaterialManagerImpl::setPickedActiveColor(int& extruder, float r, float g, float b, float a) {
    store(table().pickedActiveColor(extruder), r, g, b, a);
    return hasActiveObject();
}
void MaterialManagerImpl::pickedActiveColor(int& extruder, float& r, float& g, float& b, float& a) {
    load(table().pickedActiveColor(extruder), r, g, b, a);
}

bool MaterialManagerImpl::setOutlineColor(float r, float g, float b, float a) {
    store(table().outlineColor(), r, g, b, a);
    // Both conditions must hold: with models present but the outline switched off, the new colour
    // is stored and the result is false.
    return levelHasModels() && Scene::instance()->showOutline();
}
void MaterialManagerImpl::outlineColor(float& r, float& g, float& b, float& a) {
    load(table().outlineColor(), r, g, b, a);
}

bool MaterialManagerImpl::setOverhangColor(float r, float g, float b, float a) {
    store(table().overhangColor(), r, g, b, a);
    return levelHasModels() && Scene::instance()->showOverhang();
}
void MaterialManagerImpl::overhangColor(float& r, float& g, float& b, float& a) {
    load(table().overhangColor(), r, g, b, a);
}

bool MaterialManagerImpl::setFloorContactColor(float r, float g, float b, float a) {
    store(table().floorContactColor(), r, g, b, a);
    // Unlike the overhang colour, no display switch is asked here; the presence of models is
    // enough.
    return levelHasModels();
}
void MaterialManagerImpl::floorContactColor(float& r, float& g, float& b, float& a) {
    load(table().floorContactColor(), r, g, b, a);
}

// The result depends on a print preview and not on models, since GcodePreview::render draws its
// bars in this colour. It looks the colour up at each draw, so a redraw is enough and the bars
// need no rebuilding. It takes only red, green and blue from the entry; the opacity comes from its
// own alpha argument.
bool MaterialManagerImpl::setExtruderColor(int& extruder, float r, float g, float b, float a) {
    store(table().extruderColor(extruder), r, g, b, a);
    return Scene::instance()->hasPrintPreview();
}
void MaterialManagerImpl::extruderColor(int& extruder, float& r, float& g, float& b, float& a) {
    load(table().extruderColor(extruder), r, g, b, a);
}

// GcodePreview::render uses this entry for bar sets 2 and 3, and the first extruder colour for
// sets 0 and 1.
bool MaterialManagerImpl::setExtruderSecondColor(int& extruder, float r, float g, float b, float a) {
    store(table().extruderSecondColor(extruder), r, g, b, a);
    return Scene::instance()->hasPrintPreview();
}
void MaterialManagerImpl::extruderSecondColor(int& extruder, float& r, float& g, float& b, float& a) {
    load(table().extruderSecondColor(extruder), r, g, b, a);
}

bool MaterialManagerImpl::setMeshErrorColor(float r, float g, float b, float a) {
    store(table().meshErrorColor(), r, g, b, a);
    return levelHasModels();
}
void MaterialManagerImpl::meshErrorColor(float& r, float& g, float& b, float& a) {
    load(table().meshErrorColor(), r, g, b, a);
}

// The support setters return true whatever the scene holds, so a caller that acts on the result
// requests a redraw each time.
bool MaterialManagerImpl::setSupportColor(float r, float g, float b, float a) {
    store(entry(ColorTable::SUPPORT), r, g, b, a);
    return true;
}
void MaterialManagerImpl::supportColor(float& r, float& g, float& b, float& a) {
    load(entry(ColorTable::SUPPORT), r, g, b, a);
}

// One value for the whole table, not one per extruder.
bool MaterialManagerImpl::setMaterialValue(float value) {
    table().materialValue = value;
    return true;
}
float MaterialManagerImpl::materialValue() { return table().materialValue; }

bool MaterialManagerImpl::setSupportPickedColor(float r, float g, float b, float a) {
    store(entry(ColorTable::SUPPORT_PICKED), r, g, b, a);
    return true;
}
void MaterialManagerImpl::supportPickedColor(float& r, float& g, float& b, float& a) {
    load(entry(ColorTable::SUPPORT_PICKED), r, g, b, a);
}

bool MaterialManagerImpl::setSupportActiveColor(float r, float g, float b, float a) {
    store(entry(ColorTable::SUPPORT_ACTIVE), r, g, b, a);
    return true;
}
void MaterialManagerImpl::supportActiveColor(float& r, float& g, float& b, float& a) {
    load(entry(ColorTable::SUPPORT_ACTIVE), r, g, b, a);
}

bool MaterialManagerImpl::setSupportPickedActiveColor(float r, float g, float b, float a) {
    store(entry(ColorTable::SUPPORT_PICKED_ACTIVE), r, g, b, a);
    return true;
}
void MaterialManagerImpl::supportPickedActiveColor(float& r, float& g, float& b, float& a) {
    load(entry(ColorTable::SUPPORT_PICKED_ACTIVE), r, g, b, a);
}

bool MaterialManagerImpl::setSpareColor(float r, float g, float b, float a) {
    store(entry(ColorTable::SPARE), r, g, b, a);
    return true;
}
void MaterialManagerImpl::spareColor(float& r, float& g, float& b, float& a) {
    load(entry(ColorTable::SPARE), r, g, b, a);
}

bool MaterialManagerImpl::setSupportMarkedColor(float r, float g, float b, float a) {
    store(entry(ColorTable::SUPPORT_MARKED), r, g, b, a);
    return true;
}
void MaterialManagerImpl::supportMarkedColor(float& r, float& g, float& b, float& a) {
    load(entry(ColorTable::SUPPORT_MARKED), r, g, b, a);
}

// The width is stored whichever tool is open; for example, an edit tool of kind 2 gives true and
// one of kind 1 gives false.
bool MaterialManagerImpl::setRingWidth(float width) {
    table().ringWidth = width;
    return Scene::instance()->editToolKind() == kRotateTool;
}

bool MaterialManagerImpl::setCutPlaneColor(float r, float g, float b, float a) {
    store(entry(ColorTable::CUT_PLANE), r, g, b, a);
    return Scene::instance()->hasPlaneIndicator();
}
void MaterialManagerImpl::cutPlaneColor(float& r, float& g, float& b, float& a) {
    load(entry(ColorTable::CUT_PLANE), r, g, b, a);
}

// Asks the same question as setCutPlaneColor: an existing plane indicator is enough, whether or
// not it is active.
bool MaterialManagerImpl::setCutPlaneActiveColor(float r, float g, float b, float a) {
    store(entry(ColorTable::CUT_PLANE_ACTIVE), r, g, b, a);
    return Scene::instance()->hasPlaneIndicator();
}
void MaterialManagerImpl::cutPlaneActiveColor(float& r, float& g, float& b, float& a) {
    load(entry(ColorTable::CUT_PLANE_ACTIVE), r, g, b, a);
}

// Gives no redraw hint, so the caller has to decide on that itself.
void MaterialManagerImpl::setLayerHeights(const std::vector<std::pair<float, float>>& stops) {
    table().setLayerHeights(stops);
}

// Returns nothing either; the colour is stored without asking whether height lines are shown.
void MaterialManagerImpl::setDefaultHeightLineColor(float r, float g, float b, float a) {
    store(table().defaultHeightLineColor(), r, g, b, a);
}
void MaterialManagerImpl::defaultHeightLineColor(float& r, float& g, float& b, float& a) {
    load(table().defaultHeightLineColor(), r, g, b, a);
}

}  // namespace graph
