// The height clip of support editing in the real window: range and caption follow the models,
// slider and field agree in the C notation under any locale (the cases run again under a German
// locale), an undo that keeps the range keeps the slider.
#include "PreviewTestKit.h"
#include "ui/edit/HideHeightWgt.h"

using namespace previewtest;

namespace {

class ClipHeight : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        load({kData + "/mesh/openscad-cylinder.stl"});  // 20 mm tall
        UiStateMgr::instance().setUiMode(2, nullptr);
        settleOverlay();
        HideHeightWgt* clip = overlayPart<HideHeightWgt>();
        slider = clip->findChild<QSlider*>();
        field = clip->findChild<QLineEdit*>();
        caption = clip->findChild<QLabel*>();
    }
    QSlider* slider = nullptr;
    QLineEdit* field = nullptr;
    QLabel* caption = nullptr;
};

TEST_F(ClipHeight, RangeAndCaptionFollowTheModel) {
    EXPECT_EQ(0, slider->minimum());
    EXPECT_EQ(200, slider->maximum());
    EXPECT_EQ(0, slider->value());
    EXPECT_EQ("20.00\nmm", caption->text());
    EXPECT_EQ("0.00", field->text());
}

TEST_F(ClipHeight, SliderAndFieldAgreeInAnyLocale) {
    const QImage whole = viewShot();
    slider->setValue(123);
    EXPECT_EQ("12.30", field->text());
    EXPECT_GT(changedPixels(whole, viewShot()), 200) << "the model's top still shows";
    // The test program also runs these cases under a German locale (a comma for decimals).
    typeInto(field, QStringLiteral("7.25"));
    EXPECT_EQ(73, slider->value());
    EXPECT_EQ("7.25", field->text());
}

TEST_F(ClipHeight, AnUndoThatKeepsTheRangeKeepsTheSlider) {
    GraphMgr& graph = GraphMgr::instance();
    UiStateMgr::instance().setUiMode(0, nullptr);
    graph.pickAll();
    graph.movePickedModel(5, 0, 0);
    UiStateMgr::instance().setUiMode(2, nullptr);
    settleOverlay();
    slider->setValue(150);
    graph.undoEdit();
    QCoreApplication::processEvents();
    EXPECT_EQ(150, slider->value()) << "a move sideways keeps the height range";
}

}  // namespace
