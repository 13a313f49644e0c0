/*
 * Checks which table entry each colour lookup picks, the start values, and the material manager's
 * setters, which write to the colour table and return whether the change shows in the scene right
 * now. Table, scene and selection are singletons shared by the tests, so what one test leaves
 * behind is what the next one meets. Several tests therefore put values back at their end, and the
 * checks of start values rely on entries that nothing has changed before.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "TestObjects.h"
#include "graph/ColorTable.h"
#include "graph/MaterialManagerImpl.h"
#include "graph/Scene.h"
#include "graph/Selection.h"

using namespace graph;

namespace {

TEST(ColorTable, PairEntriesChooseByExtruderOneOnly) {
    ColorTable* t = ColorTable::instance();
    struct Row {
        int extruder;
        int modelEntry;
    } rows[] = {{0, 0}, {1, 1}, {2, 0}, {-1, 0}};
    // Addresses are compared, so two entries holding equal colours can't be mistaken for each
    // other. Extruder 1 must give entries 1, 7 and 11; 0, 2 and -1 all give 0, 6 and 10.
    for (const Row& r : rows) {
        EXPECT_EQ(&t->modelColor(r.extruder), &t->colors[r.modelEntry]) << "extruder " << r.extruder;
        EXPECT_EQ(&t->pickedActiveColor(r.extruder), &t->colors[6 + r.modelEntry]);
        EXPECT_EQ(&t->extruderSecondColor(r.extruder), &t->colors[10 + r.modelEntry]);
    }
}

TEST(ColorTable, Defaults) {
    const ColorTable* t = ColorTable::instance();
    EXPECT_EQ(t->colors[ColorTable::MODEL], (Rgba{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(t->colors[ColorTable::OUTLINE], (Rgba{1, 1, 1, 1}));
    EXPECT_EQ(t->colors[ColorTable::FLOOR_CONTACT], (Rgba{0, 0, 1, 1}));
    EXPECT_EQ(t->colors[ColorTable::CUT_PLANE_ACTIVE], (Rgba{0.75f, 0, 0, 0.5f}));
    EXPECT_EQ(t->colors[ColorTable::SUPPORT_MARKED], (Rgba{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(t->ringWidth, 0.5f);
    EXPECT_FLOAT_EQ(t->materialValue, 0.2f);
}

TEST(ColorTable, HidingTheHeightLineRestoresTheDefaultColour) {
    ColorTable* t = ColorTable::instance();
    float h;
    Rgba c;
    // Read before anything is set, so this needs an untouched table: the test itself leaves white
    // here in place of the dark red.
    t->heightLine(h, c);
    EXPECT_EQ(h, -FLT_MAX);
    EXPECT_EQ(c, (Rgba{0.7f, 0, 0, 1}));
    t->setHeightLine(12.5f, {1, 0, 0, 1});
    // A height of -FLT_MAX stands for no line. The colour passed along is stored too, which is why
    // white is read back below.
    t->setHeightLine(-FLT_MAX, t->defaultHeightLineColor());
    t->heightLine(h, c);
    EXPECT_EQ(h, -FLT_MAX);
    EXPECT_EQ(c, (Rgba{1, 1, 1, 1}));
}

// Teardown takes the model out of the scene, turns the outline off and clears the selection, since
// these outlive the fixture. It doesn't restore the colour table; a test that must leave a colour
// as it was does so itself.
class MaterialManagerTest : public ::testing::Test {
protected:
    void TearDown() override {
        Scene::instance()->removeModel(model);
        Scene::instance()->setShowOutline(false);
        Selection::instance()->reset();
    }
    MaterialManagerImpl manager;
    std::shared_ptr<graph_test::PointModel> model = std::make_shared<graph_test::PointModel>();
};

TEST_F(MaterialManagerTest, SettersStoreAndReportWhetherVisible) {
    int extruder = 1;
    float r, g, b, a;
    // The scene doesn't hold the model yet, so nothing visible changes, but the colour is stored
    // all the same.
    EXPECT_FALSE(manager.setColor(extruder, 0.1f, 0.2f, 0.3f, 1));
    manager.color(extruder, r, g, b, a);
    EXPECT_EQ((Rgba{r, g, b, a}), (Rgba{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(ColorTable::instance()->colors[1], (Rgba{0.1f, 0.2f, 0.3f, 1}));

    Scene::instance()->addModel(model);
    EXPECT_TRUE(manager.setColor(extruder, 0.4f, 0.4f, 0.7f, 1));
    // A model in the scene isn't enough for this one: the outline must be switched on as well.
    EXPECT_FALSE(manager.setOutlineColor(1, 1, 1, 1));
    Scene::instance()->setShowOutline(true);
    EXPECT_TRUE(manager.setOutlineColor(1, 1, 1, 1));
    EXPECT_TRUE(manager.setMeshErrorColor(1, 0, 0, 1));

    EXPECT_FALSE(manager.setPickedColor(extruder, 0.5f, 0.5f, 0.8f, 1));
    Selection::instance()->pickModel(model);
    EXPECT_TRUE(manager.setPickedColor(extruder, 0.5f, 0.5f, 0.8f, 1));
    // The model is picked but not active, so the active colour isn't in use. Once it is both, the
    // picked-active colour is the one that shows.
    EXPECT_FALSE(manager.setActiveColor(extruder, 0.6f, 0.6f, 0.9f, 1));
    Selection::instance()->setActive(model);
    EXPECT_TRUE(manager.setPickedActiveColor(extruder, 0.6f, 0.6f, 0.9f, 1));
}

TEST_F(MaterialManagerTest, SupportAndSpareSettersAlwaysReportVisible) {
    using Setter = bool (MaterialManager::*)(float, float, float, float);
    using Getter = void (MaterialManager::*)(float&, float&, float&, float&);
    struct Row {
        Setter set;
        Getter get;
        int entry;
    } rows[] = {
        {&MaterialManager::setSupportColor, &MaterialManager::supportColor, ColorTable::SUPPORT},
        {&MaterialManager::setSupportPickedColor, &MaterialManager::supportPickedColor, ColorTable::SUPPORT_PICKED},
        {&MaterialManager::setSupportActiveColor, &MaterialManager::supportActiveColor, ColorTable::SUPPORT_ACTIVE},
        {&MaterialManager::setSupportPickedActiveColor, &MaterialManager::supportPickedActiveColor,
         ColorTable::SUPPORT_PICKED_ACTIVE},
        {&MaterialManager::setSpareColor, &MaterialManager::spareColor, ColorTable::SPARE},
        {&MaterialManager::setSupportMarkedColor, &MaterialManager::supportMarkedColor, ColorTable::SUPPORT_MARKED},
    };
    MaterialManager& m = manager;
    for (const Row& row : rows) {
        // A copy, not a reference, because the setter overwrites the entry. The entry number
        // serves only to save, restore and name the row; the check itself reads through the
        // getter.
        const Rgba before = ColorTable::instance()->colors[row.entry];
        EXPECT_TRUE((m.*row.set)(0.25f, 0.5f, 0.75f, 1));
        float r, g, b, a;
        (m.*row.get)(r, g, b, a);
        EXPECT_EQ((Rgba{r, g, b, a}), (Rgba{0.25f, 0.5f, 0.75f, 1})) << "entry " << row.entry;
        ColorTable::instance()->colors[row.entry] = before;
    }
    EXPECT_TRUE(m.setMaterialValue(0.3f));
    EXPECT_FLOAT_EQ(m.materialValue(), 0.3f);
    // Puts back the start value that the defaults test expects.
    m.setMaterialValue(0.2f);
}

// False means only that nothing on screen changes now, not that the value was refused: the ring
// width is stored as 0.8 although its setter returns false.
TEST_F(MaterialManagerTest, SettersWhoseEffectIsNotShownReportFalse) {
    int extruder = 0;
    EXPECT_FALSE(manager.setExtruderColor(extruder, 0.4f, 0.4f, 0.5f, 1));
    EXPECT_FALSE(manager.setExtruderSecondColor(extruder, 0.25f, 0.25f, 0.67f, 1));
    EXPECT_FALSE(manager.setCutPlaneColor(0.4f, 0, 0, 0.5f));
    EXPECT_FALSE(manager.setCutPlaneActiveColor(0.75f, 0, 0, 0.5f));
    // The ring width is kept for the next time the rotation gizmo is laid out.
    EXPECT_FALSE(manager.setRingWidth(0.8f));
    EXPECT_FLOAT_EQ(ColorTable::instance()->ringWidth, 0.8f);
    manager.setRingWidth(0.5f);
}

TEST_F(MaterialManagerTest, DefaultHeightLineColour) {
    manager.setDefaultHeightLineColor(0, 1, 0, 1);
    float r, g, b, a;
    manager.defaultHeightLineColor(r, g, b, a);
    EXPECT_EQ((Rgba{r, g, b, a}), (Rgba{0, 1, 0, 1}));
    // Back to white, the default that the height line test reads from the shared table.
    manager.setDefaultHeightLineColor(1, 1, 1, 1);
}

}  // namespace
