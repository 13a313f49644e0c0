/*
 * Runs the save dialog modally and checks which path comes out of it and which question, if any,
 * comes before an overwrite. Each test first scripts MsgBox and registers with whenModal what to
 * do once the dialog is up, then calls exec(), which blocks until that callback has ended the
 * dialog. Two questions are kept apart: the dialog's own QMessageBox, clicked by a nested
 * whenModal, and the one put through MsgBox, answered from the script and read back with
 * MsgBox::asked().
 */
#include "ui/main/FileSaveDlg.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "LoadTestKit.h"
#include "app/UiTextTable.h"
#include "testkit/TempDir.h"

namespace {

const char* const kFilters = "*.stl;;*.obj";

// ASSERT_TRUE leaves only this function when the file can't be opened; the calling test goes on.
void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Picks the filter as the user does, types the name into the dialog's name field and presses Save.
void typeAndSave(FileSaveDlg* dialog, const QString& filter, const QString& name) {
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    // The filter must be in the combo box: findText gives -1 for an unlisted text, and the Up loop
    // below could then never end, as the index stops at 0.
    const int index = types->findText(filter);
    while (types->currentIndex() < index) QTest::keyClick(types, Qt::Key_Down);
    while (types->currentIndex() > index) QTest::keyClick(types, Qt::Key_Up);
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
    // Called by name through the meta-object, so the slot is reached whatever its access level in
    // the class.
    QMetaObject::invokeMethod(dialog, "accept");
}

TEST(FileSaveDlgTest, NamesFollowTheChosenFilterAndAskBeforeAnAppendedNameOverwrites) {
    // In the row with "part.v2" and "*.stl", v2 is no suffix of either filter, so the result is
    // part.v2.stl. Where that file exists, MsgBox asks: No makes exec() return 0, Yes 1.
    const struct {
        const char* name;
        const char* filter;
        const char* typed;
        const char* existing;  // a file in the folder, or empty
        QMessageBox::StandardButton answer;
        int result;
        const char* saved;  // the name saved under or asked about, relative to the folder
        bool asked;
    } rows[] = {
        {"bare name gets the filter's suffix", "*.stl", "part", "", QMessageBox::NoButton, 1, "part.stl", false},
        {"another filter, another suffix", "*.obj", "part", "", QMessageBox::NoButton, 1, "part.obj", false},
        {"known suffix in another case stays", "*.stl", "part.STL", "", QMessageBox::NoButton, 1, "part.STL", false},
        {"suffix of the other filter stays", "*.stl", "part.obj", "", QMessageBox::NoButton, 1, "part.obj", false},
        {"unknown suffix gets one appended", "*.stl", "part.v2", "", QMessageBox::NoButton, 1, "part.v2.stl", false},
        {"appended name that exists, No", "*.stl", "part.v2", "part.v2.stl", QMessageBox::No, 0, "part.v2.stl", true},
        {"appended name that exists, Yes", "*.stl", "part.v2", "part.v2.stl", QMessageBox::Yes, 1, "part.v2.stl", true},
        {"typed name that exists is the dialog's own", "*.stl", "part.v2", "part.v2", QMessageBox::NoButton, 1,
         "part.v2.stl", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        testkit::TempDir dir;
        const QString folder = QString::fromStdString(dir.path().string());
        if (*row.existing) touch(folder + "/" + row.existing);
        MsgBox::script({row.answer});
        FileSaveDlg dialog(nullptr, QStringLiteral("Save"), folder, kFilters);
        const QString filter = row.filter;
        const QString typed = row.typed;
        // The dialog's own question about a typed name that exists is answered Yes.
        bool ownQuestion = false;
        // Registered before exec(), which doesn't return while the dialog is open.
        whenModal<FileSaveDlg>([&](FileSaveDlg* shown) {
            if (QFile::exists(folder + "/" + typed)) {
                ownQuestion = true;
                // Has to be set up before typeAndSave, because the question opens inside accept()
                // and blocks there.
                whenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
            }
            typeAndSave(shown, filter, typed);
        });
        EXPECT_EQ(dialog.exec(), row.result);
        // Checked after a No as well: the dialog then still reports the appended name.
        EXPECT_EQ(dialog.fileName(), folder + "/" + row.saved);
        // No row types an empty name, so rows without an existing file expect no question of the
        // dialog's own.
        EXPECT_EQ(ownQuestion, QString(row.existing) == typed);
        // Fatal on a mismatch, since the checks below index the first question.
        ASSERT_EQ(MsgBox::asked().size(), row.asked ? 1u : 0u);
        if (row.asked) {
            EXPECT_EQ(MsgBox::asked()[0].title, UiTextTable::text(35));
            EXPECT_EQ(MsgBox::asked()[0].text, UiTextTable::text(476).arg(folder + "/" + row.saved));
        }
        MsgBox::stopScript();
    }
}

TEST(FileSaveDlgTest, TheDialogAsksItselfAboutANameThatOnlyItsDefaultSuffixCompletes) {
    // "part" with part.stl present: the dialog's own default suffix makes the name, so its own
    // question comes; No there keeps the dialog open and the user cancels.
    testkit::TempDir dir;
    const QString folder = QString::fromStdString(dir.path().string());
    touch(folder + "/part.stl");
    MsgBox::script({});
    FileSaveDlg dialog(nullptr, QStringLiteral("Save"), folder, kFilters);
    bool asked = false;
    whenModal<FileSaveDlg>([&](FileSaveDlg* shown) {
        whenModal<QMessageBox>([&](QMessageBox* box) {
            asked = true;
            box->button(QMessageBox::No)->click();
            // Queued, not called directly: the dialog is still inside accept(), waiting for the
            // box, and must get its No before it is closed.
            QTimer::singleShot(0, shown, &QDialog::reject);
        });
        typeAndSave(shown, QStringLiteral("*.stl"), QStringLiteral("part"));
    });
    // 0 is QDialog::Rejected, from the queued reject().
    EXPECT_EQ(dialog.exec(), 0);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(MsgBox::asked().empty());
    MsgBox::stopScript();
}

}  // namespace
