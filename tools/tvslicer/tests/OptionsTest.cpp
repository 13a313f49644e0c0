// The engine's command line: options in any order, "--model" descriptors, and every malformed
// form refused with a reason.
#include <gtest/gtest.h>

#include "Options.h"

namespace {

using tvslicer::Options;
using tvslicer::parseOptions;

// Size is three numbers joined by 'x': this one reads as 220, 200.5 and 1e+06, so a decimal and an
// exponent are parsed too. Model and output are left for the test to add.
const std::vector<std::string> kBase = {"--config", "c.cfg", "--maxsize", "220x200.5x1e+06"};

// Works on a copy, so kBase stays as it is for the next caller. The extras follow the base, so a
// repeated option such as a second --maxsize comes after the valid one.
std::vector<std::string> with(std::vector<std::string> extra) {
    std::vector<std::string> args = kBase;
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TEST(Options, FilamentRunInAnyOrder) {
    Options o;
    // "3,215;" ends in a separator and "2,0.1;5,0.3" does not; both forms must parse. The two
    // descriptors also list their keys in different orders.
    const auto args = with({"--reset-tempsL", "3,215;", "--model", "type:line-support*format:tvm*file:/t/a:b*extruder:1",
                            "-X", "/t/out.x3g", "--model", "file:/t/m.slc*extruder:0*type:model*format:slc",
                            "--pause-heights", "2.5,10,", "--gradual-heights", "2,0.1;5,0.3"});
    // An empty string means success. ASSERT stops the test here, since the lines below index
    // vectors that parsing fills.
    ASSERT_EQ("", parseOptions(args, o));
    EXPECT_EQ(tvslicer::OutputKind::X3g, o.output);
    EXPECT_EQ("/t/out.x3g", o.outPath);
    EXPECT_DOUBLE_EQ(200.5, o.sizeY);
    EXPECT_DOUBLE_EQ(1e6, o.sizeZ);
    ASSERT_EQ(2u, o.models.size());
    // Each piece splits at its first ':', so a path may hold ':' but not '*'.
    EXPECT_EQ("/t/a:b", o.models[0].path);
    EXPECT_EQ(tvslicer::ModelRole::LineSupport, o.models[0].role);
    EXPECT_EQ(1, o.models[0].extruder);
    EXPECT_TRUE(o.models[1].slc);
    // The comma after 10 closes the last value and adds no third one.
    EXPECT_EQ((std::vector<double>{2.5, 10}), o.pauseHeights);
    ASSERT_EQ(2u, o.gradualHeights.size());
    EXPECT_DOUBLE_EQ(0.3, o.gradualHeights[1].second);
    EXPECT_DOUBLE_EQ(215, o.resetTempsL[0].second);
}

TEST(Options, ResinRunWithEmptyMaterialName) {
    Options o;
    // An empty argument after --material-name counts as a value, so the option is present with an
    // empty name; hasMaterialName records that.
    ASSERT_EQ("", parseOptions(with({"-S", "o.svg", "--material-name", "", "--model",
                                     "file:p.tvm*extruder:0*type:post-support*format:tvm"}),
                               o));
    EXPECT_EQ(tvslicer::OutputKind::Svg, o.output);
    EXPECT_TRUE(o.hasMaterialName);
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct BadRow {
    const char* name;
    std::vector<std::string> args;
};

class BadCommandLine : public testing::TestWithParam<BadRow> {};

// The reason's wording is not compared, so the other arguments of a new row should be valid, or it
// may be refused for something else.
TEST_P(BadCommandLine, IsRefusedWithAReason) {
    Options o;
    EXPECT_NE("", parseOptions(GetParam().args, o));
}

// A valid descriptor, for rows whose mistake lies elsewhere.
const std::string kModel = "file:m.tvm*extruder:0*type:model*format:tvm";

INSTANTIATE_TEST_SUITE_P(
    Rows, BadCommandLine,
    testing::Values(
        BadRow{"Empty", {}},
        BadRow{"UnknownOption", with({"-G", "o", "--model", kModel, "--fast", "1"})},
        BadRow{"MissingValue", with({"--model", kModel, "-G"})},
        BadRow{"NoOutput", with({"--model", kModel})},
        BadRow{"TwoOutputs", with({"-G", "a", "-X", "b", "--model", kModel})},
        BadRow{"NoConfig", {"-G", "o", "--maxsize", "1x1x1", "--model", kModel}},
        BadRow{"NoModel", with({"-G", "o"})},
        BadRow{"SizeTwoParts", with({"-G", "o", "--model", kModel, "--maxsize", "10x10"})},
        BadRow{"SizeNotNumber", with({"-G", "o", "--model", kModel, "--maxsize", "10xAx10"})},
        BadRow{"ModelBadExtruder", with({"-G", "o", "--model", "file:m*extruder:2*type:model*format:tvm"})},
        BadRow{"ModelBadType", with({"-G", "o", "--model", "file:m*extruder:0*type:solid*format:tvm"})},
        BadRow{"ModelBadFormat", with({"-G", "o", "--model", "file:m*extruder:0*type:model*format:stl"})},
        BadRow{"ModelPieceWithoutColon", with({"-G", "o", "--model", "file:m*extruder*type:model*format:tvm"})},
        BadRow{"ModelRepeatedKey", with({"-G", "o", "--model", "file:m*file:n*type:model*format:tvm"})},
        BadRow{"ModelWithoutFile", with({"-G", "o", "--model", "extruder:0*type:model*format:tvm"})},
        BadRow{"PauseNotNumber", with({"-G", "o", "--model", kModel, "--pause-heights", "1,x,"})},
        BadRow{"PauseEmpty", with({"-G", "o", "--model", kModel, "--pause-heights", ""})},
        BadRow{"GradualWithoutComma", with({"-G", "o", "--model", kModel, "--gradual-heights", "2;"})},
        BadRow{"GradualZeroHeight", with({"-G", "o", "--model", kModel, "--gradual-heights", "2,0;"})},
        BadRow{"TempNotNumber", with({"-G", "o", "--model", kModel, "--reset-tempsR", "2,hot;"})},
        BadRow{"MaterialInFilamentRun", with({"-G", "o", "--model", kModel, "--material-name", "x"})},
        BadRow{"LineSupportInResinRun", with({"-S", "o", "--model", "file:m*extruder:0*type:line-support*format:tvm"})}),
    [](const testing::TestParamInfo<BadRow>& info) { return std::string(info.param.name); });

}  // namespace
