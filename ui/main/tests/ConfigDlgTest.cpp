// The dialog base: its button row, and captions that follow the language with no code of a subclass.
#include <gtest/gtest.h>

#include "DialogTestKit.h"
#include "ui/main/ConfigDlg.h"

namespace {

// A subclass with no translation code, which hides one button and gives the tests access to the
// base's frame.
class PlainDlg : public ConfigDlg {
public:
    PlainDlg() : ConfigDlg(nullptr) { saveBtn.setVisible(false); }
    const QFrame& contentFrame() const { return frame; }
};

// Hidden buttons are listed too, so the caption of the hidden save button is also compared.
QStringList captions(QDialog* dialog) {
    QStringList texts;
    for (QPushButton* button : dialogButtons(dialog)) texts << button->text();
    return texts;
}

TEST(ConfigDlgTest, ButtonRowSitsBottomRightUnderTheFrame) {
    PlainDlg dialog;
    dialog.show();
    const QList<QPushButton*> buttons = dialogButtons(&dialog);
    ASSERT_EQ(buttons.size(), 3);
    const QFrame& frame = dialog.contentFrame();
    EXPECT_EQ(frame.frameShape(), QFrame::StyledPanel);
    // The frame's corner is mapped into dialog coordinates, the same ones the button's y is given
    // in.
    EXPECT_GT(buttons[0]->y(), frame.mapTo(&dialog, frame.rect().bottomLeft()).y());
    EXPECT_LT(buttons[0]->x(), buttons[1]->x());
    EXPECT_GT(buttons[1]->x(), dialog.width() / 2);
    EXPECT_FALSE(buttons[2]->isVisible());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
}

TEST(ConfigDlgTest, SubclassFollowsALanguageChangeWithNoCodeOfItsOwn) {
    EnglishSmallAfter restore;
    PlainDlg dialog;
    EXPECT_EQ(captions(&dialog), QStringList({"OK", "Cancel", "Save Configuration"}));
    switchLanguage("de_DE");
    EXPECT_EQ(captions(&dialog), QStringList({"OK", "Abbrechen", "Konfiguration speichern"}));
    // The dialog is never shown here, so isVisible would be false for every button; isHidden tells
    // that this one was hidden explicitly and that the new language did not bring it back.
    EXPECT_TRUE(dialogButtons(&dialog)[2]->isHidden());
    switchLanguage("en_US");
    EXPECT_EQ(captions(&dialog), QStringList({"OK", "Cancel", "Save Configuration"}));
}

}  // namespace
