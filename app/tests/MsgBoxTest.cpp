// Message boxes as the user sees them: a file name or a printer's text quoted in a box is shown as
// it is, never read as markup.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "app/MsgBox.h"

namespace {

TEST(MsgBoxTest, QuotedTextShowsAsPlainText) {
    const QString text = QStringLiteral("Open \"<b>part</b> & <img src=/etc/x>.stl\" failed!");
    Qt::TextFormat shownFormat = Qt::RichText;
    QString shownText;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            shownFormat = label->textFormat();
            shownText = label->text();
        }
        box->button(QMessageBox::Ok)->click();
    });
    poll.start(10);
    EXPECT_EQ(QMessageBox::Ok, MsgBox::show(QMessageBox::Warning, QStringLiteral("Error"), text, QMessageBox::Ok));
    EXPECT_EQ(Qt::PlainText, shownFormat);
    EXPECT_EQ(text, shownText);
}

}  // namespace
