// The about box, and the OpenGL check on the real driver of the test run (llvmpipe, 2.1 or later).
#include <QLabel>
#include <QMetaObject>

#include <gtest/gtest.h>

#include "DialogTestKit.h"
#include "app/MsgBox.h"
#include "ui/main/AboutDlg.h"
#include "ui/main/OglExceptDlg.h"

namespace {

// The logo is recognised by its exact style sheet text, so a change to that text makes this return
// null.
QWidget* logoOf(QDialog* dialog) {
    for (QWidget* child : dialog->findChildren<QWidget*>())
        if (child->styleSheet() == QLatin1String("border-image:url(:/logo)")) return child;
    return nullptr;
}

// isVisible is also false for a child of a dialog that is not shown, so show the dialog before
// asking for the visible labels. The callers' indexes rely on the order in which findChildren
// lists the labels.
QStringList labelTexts(QDialog* dialog, bool visible) {
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->isVisible() == visible) texts << label->text();
    return texts;
}

TEST(AboutDlgTest, ShowsNameVersionAndRightsButNotTheLinks) {
    // Declared before the dialog, so it is destroyed after it and restores English even when an
    // ASSERT leaves the test early.
    EnglishSmallAfter restore;
    AboutDlg dialog(nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "About Mondrel");
    const QStringList shown = labelTexts(&dialog, true);
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], "<font size=6><b>Mondrel</b></font>");
    EXPECT_EQ(shown[1], "3.26.3, 64 Bits");
    EXPECT_TRUE(shown[2].contains(QStringLiteral(u"\u00a9"))) << shown[2].toStdString();
    EXPECT_EQ(labelTexts(&dialog, false),
              QStringList({"<a href=\"http://www.tornvale.com\">www.tornvale.com", "<a href = \"#\">Change Logs"}));

    // The dialog stays open here: its labels must change on the language event alone, the hidden
    // link included.
    switchLanguage("de_DE");
    EXPECT_EQ(labelTexts(&dialog, true)[1], "3.26.3, 64 Bit");
    EXPECT_EQ(labelTexts(&dialog, false)[0], "<a href=\"http://www.tornvale.de\">www.tornvale.de");
}

TEST(AboutDlgTest, FontLevelSizesTheLogoAndTheNextShowTheBox) {
    EnglishSmallAfter restore;
    // Starts from the small level so that smallHeight is a known baseline for the comparisons
    // below.
    UiStateMgr::instance().setFontSize(0, nullptr);
    AboutDlg dialog(nullptr);
    QWidget* logo = logoOf(&dialog);
    ASSERT_NE(logo, nullptr);
    dialog.show();
    const int smallHeight = dialog.height();
    dialog.hide();
    // The small level comes last, to check that the box shrinks back after the large one.
    const struct {
        const char* name;
        int level;
        int side;
    } rows[] = {{"middle", 1, 96}, {"large", 2, 128}, {"small", 0, 64}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        UiStateMgr::instance().setFontSize(row.level, nullptr);
        // Checked while the dialog is hidden: the logo must resize at once, whereas the height of
        // the box is measured after the next show.
        EXPECT_EQ(logo->size(), QSize(row.side, row.side));
        dialog.show();
        EXPECT_GE(dialog.height(), row.side);
        // The box must be taller than the baseline at levels 1 and 2, and not at level 0.
        EXPECT_EQ(dialog.height() > smallHeight, row.level != 0);
        dialog.hide();
    }
}

TEST(AboutDlgTest, MissingChangeLogIsReported) {
    AboutDlg dialog(nullptr);
    MsgBox::script({QMessageBox::Ok});
    // Calls the slot by name through the meta-object; the result is false when no such slot
    // exists, so a renamed slot fails here.
    ASSERT_TRUE(QMetaObject::invokeMethod(&dialog, "onShowChangeLogs"));
    ASSERT_EQ(MsgBox::asked().size(), 1u);
    EXPECT_EQ(MsgBox::asked()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(MsgBox::asked()[0].title, "Warning");
    EXPECT_EQ(MsgBox::asked()[0].text, "File missing or can't find any application to open the TXT file.");
    MsgBox::stopScript();
}

TEST(OglExceptDlgTest, RealDriverPassesAndNoWarningShows) {
    EXPECT_TRUE(checkOpenGLVersion());
    // With the warning switched on, a silent pass must come from the version check and not from
    // the setting.
    ConfigMgr::instance().general.showOpenGLExcept = true;
    OglExceptDlg dialog(nullptr);
    // If the dialog does show, the watch rejects it, so exec returns and the test fails instead of
    // hanging.
    const ShowWatch watch(&dialog);
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_FALSE(watch.shown);
    EXPECT_TRUE(ConfigMgr::instance().general.showOpenGLExcept);
}

// Each row is checked against a minimum of 2.1. As text "10.0" would sort before "2.1", and as a
// decimal "2.10" would equal it, so the rows pin a comparison of major and then minor as integers.
// In "1.5.0" the larger minor must not make up for the older major, and unreadable input counts as
// too old.
TEST(OglExceptDlgTest, VersionPartsCompareAsNumbers) {
    const struct {
        const char* name;
        const char* version;
        bool passes;
    } rows[] = {
        {"exactly 2.1", "2.1", true},
        {"2.1 with vendor text", "2.1 Mesa 10.1", true},
        {"compatibility profile of llvmpipe", "4.5 (Compatibility Profile) Mesa 22.3.6", true},
        {"a later minor", "2.2", true},
        {"a two-digit minor", "2.10", true},
        {"a later major", "3.0", true},
        {"a two-digit major", "10.0", true},
        {"an older minor", "2.0", false},
        {"an older major", "1.4", false},
        {"an older major with a larger minor", "1.5.0", false},
        {"no string", nullptr, false},
        {"empty", "", false},
        {"no minor", "2", false},
        {"no minor after the dot", "2.", false},
        {"text before the number", "OpenGL ES 3.2", false},
        {"a number too long to read", "99999999999.0", false},
    };
    for (const auto& row : rows) EXPECT_EQ(openGLVersionAtLeast(row.version, 2, 1), row.passes) << row.name;
}

}  // namespace
