/*
 * Checks the helpers that turn suffix lists into file dialog filter strings and back, and the
 * layout helpers that give widgets a common width or put them in frames and pairs. The filter
 * tests compare plain strings and lists, while the layout tests build real widgets and read back
 * the sizes and parents they were given. Arrays handed to the helpers end with a null pointer in
 * place of a count.
 */
#include "app/FileFilters.h"

#include <QLabel>

#include <gtest/gtest.h>

#include "app/LayoutUtil.h"

namespace {

TEST(FileFiltersTest, PatternsAndFilters) {
    EXPECT_EQ(joinPatterns({"stl"}), "*.stl");
    EXPECT_EQ(joinPatterns({"stl", "obj"}), "*.stl *.obj");
    EXPECT_EQ(joinPatterns({}), "");
    const QStringList gx{"gx"};
    const QStringList* const further[] = {&gx, nullptr};
    // The first list and the further ones become groups parted by ";;", while patterns within a
    // group are parted by a space.
    EXPECT_EQ(joinFilters({"stl", "obj"}, further), "*.stl *.obj;;*.gx");
}

TEST(FileFiltersTest, SplittingGivesBackTheSuffixListsWithDescriptionWords) {
    // Words of a description stay in the list, so "Models (*.stl *.obj)" gives Models, stl and
    // obj. An empty group gives a list holding one empty string, not an empty list.
    const struct {
        const char* filter;
        QVector<QStringList> lists;
    } rows[] = {
        {"*.stl *.obj;;*.gx", {{"stl", "obj"}, {"gx"}}},
        {"Models (*.stl *.obj)", {{"Models", "stl", "obj"}}},
        {";;", {{""}, {""}}},
    };
    for (const auto& row : rows) {
        // The stale entry shows that the call replaces the old content instead of adding to it.
        QVector<QStringList> lists{{"stale"}};
        filterSuffixes(row.filter, lists);
        EXPECT_EQ(lists, row.lists) << row.filter;
    }
}

TEST(LayoutUtilTest, SameLabelWidthIsTheWidestTextPlusFour) {
    QLabel shortLabel("ab");
    QLabel longLabel("a much longer label");
    QLabel* const labels[] = {&shortLabel, &longLabel, nullptr};
    setSameLabelWidth(labels);
    const int text = QFontMetrics(longLabel.font()).boundingRect(longLabel.text()).width();
    EXPECT_EQ(longLabel.width(), text + 4);
    EXPECT_EQ(shortLabel.width(), text + 4);
}

// A label's font changes after the widths were given (a style sheet's font size level reaching a
// dialog laid out before): the group takes the new widest text, and a label gone is left out.
TEST(LayoutUtilTest, SameLabelWidthFollowsAFontChange) {
    QLabel caption("Machine Type:");
    QLabel other("Name:");
    auto* gone = new QLabel("x");
    QLabel* const labels[] = {&caption, &other, gone, nullptr};
    setSameLabelWidth(labels);
    // The label goes before the font changes, so the widths are worked out anew for a group that
    // has lost a member.
    delete gone;
    QFont larger = caption.font();
    larger.setPixelSize(24);
    caption.setFont(larger);
    const int text = QFontMetrics(larger).boundingRect(caption.text()).width();
    EXPECT_EQ(caption.width(), text + 4);
    EXPECT_EQ(other.width(), text + 4);
}

TEST(LayoutUtilTest, SameWidthIsTheWidestSizeHint) {
    QLabel a("x");
    QLabel b("a wider label");
    QWidget* const widgets[] = {&a, &b, nullptr};
    const int widest = std::max(a.sizeHint().width(), b.sizeHint().width());
    setSameWidth(widgets);
    EXPECT_EQ(a.minimumWidth(), widest);
    EXPECT_EQ(b.maximumWidth(), widest);
}

TEST(LayoutUtilTest, FramedLayoutSitsInAFrameOnTheParent) {
    QWidget parent;
    QBoxLayout* inner = newFramedLayout(&parent, QBoxLayout::TopToBottom);
    ASSERT_NE(parent.layout(), nullptr);
    // The helper returns the inner layout, so the frame has to be reached through the parent's own
    // layout.
    auto* frame = qobject_cast<QFrame*>(parent.layout()->itemAt(0)->widget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->frameShape(), QFrame::StyledPanel);
    EXPECT_EQ(frame->layout(), inner);
    QLabel a, b;
    // The pair layout has no parent, so the test owns it. Declared after the labels, it is
    // destroyed before them.
    std::unique_ptr<QBoxLayout> pair(newPairLayout(&a, &b, QBoxLayout::LeftToRight));
    EXPECT_EQ(pair->itemAt(0)->widget(), &a);
    EXPECT_EQ(pair->itemAt(1)->widget(), &b);
}

}  // namespace
