// The feedback and firmware dialogs as the window's menus run them.
#include "WindowTestKit.h"
#include "ui/main/tests/DialogTestKit.h"
#include "ui/online/FirmwareDlg.h"

namespace {

using WindowOnlineTest = WindowTest;

// An installation without a feedback account says so and opens no form; Update Firmware runs the
// window's own firmware dialog for the current machine.
TEST_F(WindowOnlineTest, FeedbackWithoutAccountAndFirmwareRunFromTheMenus) {
    MsgBox::script({});
    action("Feedback")->trigger();  // returns at once: the box is scripted and no form opens
    ASSERT_EQ(1u, MsgBox::asked().size());
    EXPECT_EQ(UiTextTable::text(680), MsgBox::asked()[0].text);

    QDialog* opened = nullptr;
    whenModal<QDialog>([&opened](QDialog* dialog) {
        opened = dialog;
        dialog->reject();
    });
    action("Update Firmware")->trigger();
    auto* firmware = dynamic_cast<FirmwareDlg*>(opened);
    ASSERT_NE(nullptr, firmware);
    EXPECT_EQ(&window(), firmware->parentWidget());
    auto* type = firmware->findChild<QComboBox*>(QStringLiteral("machineType"));
    ASSERT_NE(nullptr, type);
    EXPECT_EQ(UiStateMgr::instance().machine()->name, type->currentText());
}

}  // namespace
