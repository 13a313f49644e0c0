// Support settings turned into support generation options.
#include <gtest/gtest.h>

#include "app/SupportParamsFill.h"

namespace {

// The tree values are set to sizes that would be noticed if they leaked in: a base height of 9
// would make 45 layers of 0.2.
TEST(SupportParamsFill, LineSupportsTakeTheirPillarSizeWhateverTheTreeSettings) {
    SupportSettings s;
    s.type = 1;
    s.overhangThresh = 50;
    s.linePillarSize = 1.2;
    s.treePostSize = 4;
    s.treeBaseHeight = 9;
    s.touchPlatOnly = true;
    const SupportParams p = supportParamsFromSettings(s);
    EXPECT_EQ(p.type, 1);
    EXPECT_FLOAT_EQ(p.overhangAngle, 50);
    // Line supports bring their own spacing of 0.2, whereas tree supports keep the default one.
    EXPECT_FLOAT_EQ(p.pointSpacing, 0.2f);
    EXPECT_FLOAT_EQ(p.postDiameter, 1.2f);
    EXPECT_TRUE(p.touchPlatformOnly);
    // The tree sizes stay at their defaults.
    EXPECT_EQ(p.tipLayers, SupportParams().tipLayers);
    EXPECT_EQ(p.baseLayers, SupportParams().baseLayers);
    EXPECT_FLOAT_EQ(p.baseDiameter, SupportParams().baseDiameter);
}

// The foot is its height divided by 0.2 and rounded: 1.0 gives 5 layers, and 0.29 gives 1.45 and
// so 1. In single precision 1.9 / 0.2 is exactly 9.5, which rounds up to 10. The tip depends on
// the post: 3 layers at 1.6 and 2.0, but 4 at 3.0.
TEST(SupportParamsFill, TreeSupportsCountTipAndFootInLayers) {
    struct Row {
        double post, baseHeight;
        int tipLayers, baseLayers;
    };
    // Half-way heights round in single precision: 0.3 / 0.2 is a little above 1.5, 1.3 / 0.2 a
    // little below 6.5.
    for (const Row& r : {Row{1.6, 1.0, 3, 5}, Row{3.0, 6.0, 4, 30}, Row{2.0, 0.29, 3, 1}, Row{2.0, 0.3, 3, 2},
                         Row{2.0, 1.3, 3, 6}, Row{2.0, 1.9, 3, 10}}) {
        SCOPED_TRACE(testing::Message() << "post " << r.post << ", base height " << r.baseHeight);
        SupportSettings s;
        s.type = 0;
        s.treePostSize = r.post;
        s.treeBaseHeight = r.baseHeight;
        s.treeBaseSize = 5.5;
        const SupportParams p = supportParamsFromSettings(s);
        EXPECT_EQ(p.type, 0);
        EXPECT_FLOAT_EQ(p.postDiameter, static_cast<float>(r.post));
        EXPECT_EQ(p.tipLayers, r.tipLayers);
        EXPECT_EQ(p.baseLayers, r.baseLayers);
        EXPECT_FLOAT_EQ(p.baseDiameter, 5.5f);
        EXPECT_FLOAT_EQ(p.pointSpacing, SupportParams().pointSpacing);
    }
}

// A type of 7 comes out as 1, so code that reads the options need not expect other non-zero
// values. The options checked after it must hold these values although no setting here asks for
// them.
TEST(SupportParamsFill, TheSettingsNeverAskForWhatOnlyTheGeneratorKnows) {
    SupportSettings s;
    s.type = 7;  // any non-zero value means line supports
    const SupportParams p = supportParamsFromSettings(s);
    EXPECT_EQ(p.type, 1);
    EXPECT_FALSE(p.mergeBranches);
    EXPECT_FALSE(p.sphereEnds);
    EXPECT_FALSE(p.belowBottomOnly);
    EXPECT_TRUE(p.areaSampling);
    EXPECT_EQ(p.liftHeight, 0.0f);
}

}  // namespace
