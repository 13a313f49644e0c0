// The text of a failed slice's box for a print that would begin in the air: the model the part is
// of, by the name the user loaded it under, and the height of its underside, in each language;
// the general text where the run could not tell.
#include "app/TaskSlice.h"

#include <gtest/gtest.h>

#include "app/ConfigMgr.h"
#include "app/UiTextTable.h"

namespace {

struct InAirRow {
    const char* name;
    const char* language;
    int result;
    engine::FailureDetail detail;
    const char* cause;  // the box's second line
};

void PrintTo(const InAirRow& row, std::ostream* os) { *os << row.name; }

class InAirText : public testing::TestWithParam<InAirRow> {
protected:
    void TearDown() override {
        ConfigMgr::instance().general.language = QStringLiteral("en_US");
        UiTextTable::reload();
    }
};

TEST_P(InAirText, NamesTheModelAndTheHeight) {
    const InAirRow& row = GetParam();
    ConfigMgr::instance().general.language = QString::fromLatin1(row.language);
    UiTextTable::reload();
    EXPECT_EQ(UiTextTable::text(529) + "\n" + QString::fromUtf8(row.cause),
              TaskSlice::failureText(row.result, row.detail, SliceJob(), QString()));
}

constexpr const char* kModelEn = "The print would begin in the air: a part of the model \"Floating Part.stl\" begins 5.1 mm "
                                 "above the build plate with nothing under it to print on, so no print file was written.";

INSTANTIATE_TEST_SUITE_P(
    Rows, InAirText,
    testing::Values(
        InAirRow{"ModelInEnglish", "en_US", engine::kBeginsInAir, {"Floating Part.stl", 5.1}, kModelEn},
        InAirRow{"ModelInGerman", "de_DE", engine::kBeginsInAir, {"Floating Part.stl", 5.1},
                 u8"Der Druck würde in der Luft beginnen: Ein Teil des Modells „Floating Part.stl“ beginnt 5.1 mm über "
                 u8"der Bauplatte, ohne etwas darunter, worauf er gedruckt werden kann; darum wurde keine Druckdatei "
                 u8"geschrieben."},
        // The engine's height as it computed it, to the hundredth.
        InAirRow{"HeightRounded", "en_US", engine::kBeginsInAir, {"Floating Part.stl", 5.0999999}, kModelEn},
        // A name that looks like a place for an argument stays as the user gave it.
        InAirRow{"NameWithAPercentSign", "en_US", engine::kBeginsInAir, {"Part %2 100%.stl", 12.345},
                 "The print would begin in the air: a part of the model \"Part %2 100%.stl\" begins 12.35 mm above the "
                 "build plate with nothing under it to print on, so no print file was written."},
        InAirRow{"SupportsInEnglish", "en_US", engine::kSupportsBeginInAir, {"", 3.33},
                 "The print would begin in the air: a part of the supports begins 3.33 mm above the build plate with "
                 "nothing under it to print on, so no print file was written."},
        InAirRow{"SupportsInGerman", "de_DE", engine::kSupportsBeginInAir, {"", 3.33},
                 u8"Der Druck würde in der Luft beginnen: Ein Teil der Stützen beginnt 3.33 mm über der Bauplatte, ohne "
                 u8"etwas darunter, worauf er gedruckt werden kann; darum wurde keine Druckdatei geschrieben."},
        // The engine's words could not be read: where and of what is not known.
        InAirRow{"ModelUnknown", "en_US", engine::kBeginsInAir, {},
                 "The print would begin in the air: a part of the models begins above the build plate with nothing "
                 "under it to print on, so no print file was written."},
        // A model that came from no file has no name to show.
        InAirRow{"ModelWithoutAName", "en_US", engine::kBeginsInAir, {"", 7.5},
                 "The print would begin in the air: a part of the models begins above the build plate with nothing "
                 "under it to print on, so no print file was written."},
        InAirRow{"SupportsUnknown", "de_DE", engine::kSupportsBeginInAir, {},
                 u8"Der Druck würde in der Luft beginnen: Ein Teil der Stützen beginnt über der Bauplatte, ohne etwas "
                 u8"darunter, worauf er gedruckt werden kann; darum wurde keine Druckdatei geschrieben."}),
    [](const testing::TestParamInfo<InAirRow>& info) { return std::string(info.param.name); });

}  // namespace
