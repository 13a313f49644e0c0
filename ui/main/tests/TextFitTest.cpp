// The shared check that finds cut and covered texts, on widgets made to fit or not to fit: each
// kind of widget it looks at, a button's text running into its bevel, the edge of a parent, a
// sibling on top, and a hidden widget left out.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

#include "testkit/TextFit.h"

namespace {

// Builds a small window for each row, shows it and compares what testkit::unfitTexts reports with
// the one finding the row names. The build function places widgets with fixed geometry on a fresh
// root, so that a text is cut, covered or just fits, and the loop does the showing and checking.
// The rows do not affect each other, because the root and its children are destroyed at the end of
// each turn.
struct Row {
    const char* name;
    std::function<void(QWidget& root)> build;
    const char* found;  // a piece of the one finding expected; empty: nothing is found
};

// The label starts at the top left and is 30 high; rows vary the width and move or resize it
// afterwards. The root owns it and deletes it.
QLabel* label(QWidget& root, const char* text, int width) {
    auto* made = new QLabel(QString::fromLatin1(text), &root);
    made->setGeometry(0, 0, width, 30);
    return made;
}

TEST(TextFitCheck, FindsWhatDoesNotFitAndNothingElse) {
    const Row rows[] = {
        {"a label that fits", [](QWidget& root) { label(root, "Machine Type:", 200); }, ""},
        {"a label narrower than its text", [](QWidget& root) { label(root, "Machine Type:", 40); },
         "QLabel \"Machine Type:\" needs"},
        {"a wrapped label too low for its lines",
         [](QWidget& root) {
             // At 80 pixels wide the sentence wraps into more lines than a height of 30 can hold.
             QLabel* made = label(root, "Please select the machine type first, then press OK.", 80);
             made->setWordWrap(true);
         },
         "QLabel \"Please select"},
        {"a word too long for its wrapped label",
         [](QWidget& root) {
             QLabel* made = label(root, "Verschieben", 30);
             made->setWordWrap(true);
             // Wrapping does not break inside a word, and the height of 200 leaves the width of 30
             // as the only thing too small.
             made->resize(30, 200);
         },
         "QLabel \"Verschieben\" needs"},
        {"a combo box item wider than its field",
         [](QWidget& root) {
             // The first item, "X", is the current one and fits; the finding names the other, so
             // items that are not showing must be measured too.
             auto* combo = new QComboBox(&root);
             combo->addItems({QStringLiteral("X"), QStringLiteral("Draw With Mouse")});
             combo->setGeometry(0, 0, 60, 30);
         },
         "QComboBox \"Draw With Mouse\" needs"},
        {"a field too narrow for its digits",
         [](QWidget& root) { (new QLineEdit(QStringLiteral("65535"), &root))->setGeometry(0, 0, 20, 30); },
         "QLineEdit \"65535\" needs"},
        {"a button narrower than its caption",
         [](QWidget& root) { (new QPushButton(QStringLiteral("Make current position zero"), &root))->setGeometry(0, 0, 60, 30); },
         "QPushButton \"Make current position zero\" needs"},
        {"a button at its size hint in a large font",
         [](QWidget& root) {
             auto* button = new QPushButton(QStringLiteral("Maximun"), &root);
             button->setStyleSheet(QStringLiteral("font-size:24px"));
             // The hint is read after the style sheet is set, so it belongs to the 24px font.
             button->setGeometry(QRect(QPoint(), button->sizeHint()));
         },
         ""},
        {"a button whose text runs into its bevel",
         [](QWidget& root) {
             // The glyphs fit between the frame's edges, the style's margin around them does not.
             auto* button = new QPushButton(QStringLiteral("Maximun"), &root);
             button->setStyleSheet(QStringLiteral("font-size:18px"));
             // The style sheet's font takes effect when the widget is polished; without this the
             // metrics below could still be those of the default font.
             button->ensurePolished();
             const QSize text = testkit::textfit::inkSize(button->fontMetrics(), button->text());
             // Doubled for the two opposite sides: a text 70 wide with a frame width of 2 gives a
             // button 74 wide.
             const int frame = 2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
             button->setGeometry(0, 0, text.width() + frame, text.height() + frame);
         },
         "QPushButton \"Maximun\" needs"},
        {"a label past its parent's edge", [](QWidget& root) { label(root, "Z", 40)->move(280, 0); },
         "QLabel \"Z\" cut by the edge of QWidget"},
        {"a label under a sibling",
         [](QWidget& root) {
             // The label reaches from 0 to 100 and the field starts at 50; being created later,
             // the field lies on top.
             label(root, "Speed:", 100);
             (new QLineEdit(&root))->setGeometry(50, 0, 100, 30);
         },
         "QLabel \"Speed:\" covered by QLineEdit"},
        {"a hidden label is not looked at", [](QWidget& root) { label(root, "Machine Type:", 10)->hide(); }, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget root;
        // The row that moves a 40 wide label to 280 counts on this width: the label ends at 320,
        // 20 past the edge.
        root.resize(300, 300);
        row.build(root);
        // Shows the children as well, except one hidden explicitly, which the last row relies on.
        root.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
        const QStringList found = testkit::unfitTexts(root);
        if (*row.found == '\0') {
            EXPECT_TRUE(found.isEmpty()) << found.join(QStringLiteral("\n")).toStdString();
        } else {
            // Exactly one finding, so a false alarm beside the right one fails too; fatal because
            // found[0] is read next.
            ASSERT_EQ(found.size(), 1) << found.join(QStringLiteral("\n")).toStdString();
            EXPECT_TRUE(found[0].contains(QLatin1String(row.found))) << found[0].toStdString();
        }
    }
}

}  // namespace
