/*
 * Fills the about box once, in the constructor, and afterwards only refreshes it: a language
 * change rewrites the texts through retranslate, a font size change resizes the logo. Both set
 * labelsDirty instead of resizing the window at once, and the next showEvent fits the dialog to
 * its new contents and clears the flag.
 */
#include "AboutDlg.h"

#include <QDesktopServices>
#include <QEvent>
#include <QUrl>
#include <QVBoxLayout>

#include "app/ConfigMgr.h"
#include "app/LayoutUtil.h"
#include "app/MsgBox.h"
#include "app/PathTable.h"
#include "app/StartUp.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"

namespace {

// Edge of the square logo in pixels; every level other than 0 and 1 gets 128.
int logoSize(int level) { return level == 0 ? 64 : level == 1 ? 96 : 128; }

}  // namespace

AboutDlg::AboutDlg(QWidget* parent)
    : QDialog(parent, Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      logoWgt(this),
      nameLabel(this),
      versionLabel(this),
      rightsLabel(this),
      webLabel(this),
      changeLogLabel(this) {
    // A border image stretches to its widget, so setFixedSize alone scales the logo.
    logoWgt.setStyleSheet(QStringLiteral("border-image:url(:/logo)"));
    versionLabel.setAlignment(Qt::AlignBottom);
    webLabel.setOpenExternalLinks(true);
    retranslate();

    QBoxLayout* framed = newFramedLayout(this, QBoxLayout::LeftToRight);
    framed->addWidget(&logoWgt);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(6, 0, 0, 0);
    auto* title = new QHBoxLayout;
    title->addWidget(&nameLabel);
    title->addSpacing(4);
    title->addWidget(&versionLabel);
    title->addStretch();
    texts->addLayout(title);
    texts->addSpacing(4);
    texts->addWidget(&rightsLabel);
    framed->addLayout(texts);
    // The two links belong to the box but are not part of its layout: they stay hidden.
    webLabel.setVisible(false);
    changeLogLabel.setVisible(false);

    connect(&UiStateMgr::instance(), &UiStateMgr::fontSizeChanged, this, &AboutDlg::onFontSizeChanged);
    connect(&changeLogLabel, &QLabel::linkActivated, this, &AboutDlg::onShowChangeLogs);
    // The signal tells only of later changes, so the current level is applied here by hand.
    logoWgt.setFixedSize(logoSize(UiStateMgr::instance().fontSize()), logoSize(UiStateMgr::instance().fontSize()));
}

void AboutDlg::retranslate() {
    setWindowTitle(UiTextTable::text(4));
    nameLabel.setText(QStringLiteral("<font size=6><b>%1</b></font>").arg(UiTextTable::text(5)));
    // QT_POINTER_SIZE counts bytes: 8 * 8 gives 64 in a 64-bit build.
    const QString bits = QStringLiteral("%1 %2").arg(QT_POINTER_SIZE * 8).arg(UiTextTable::text(433));
    versionLabel.setText(QStringLiteral("%1, %2").arg(appVersion(), bits));
    rightsLabel.setText(QStringLiteral("%1 2013-2026 %2").arg(UiTextTable::text(1), UiTextTable::text(5)));
    webLabel.setText(UiTextTable::text(3));
    // The link leads nowhere itself: a click makes the label emit linkActivated, which the
    // constructor connects to onShowChangeLogs.
    changeLogLabel.setText(QStringLiteral("<a href = \"#\">") + UiTextTable::text(435));
}

void AboutDlg::onFontSizeChanged(int size) {
    logoWgt.setFixedSize(logoSize(size), logoSize(size));
    labelsDirty = true;
}

void AboutDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        labelsDirty = true;
    }
    QDialog::changeEvent(event);
}

void AboutDlg::showEvent(QShowEvent* event) {
    // The flag starts out true, so the first show fits the size too.
    if (labelsDirty) {
        adjustSize();
        labelsDirty = false;
    }
    QDialog::showEvent(event);
}

void AboutDlg::onShowChangeLogs() {
    const QString file = findLocalizedFile(PathTable::path(DocDir), QStringLiteral("Mondrel-ChangeLogs-"),
                                           ConfigMgr::instance().general.language, QStringLiteral(".txt"));
    // A file that was not found and one the desktop could not open both end in the warning below.
    if (!file.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(file))) return;
    MsgBox::show(QMessageBox::Warning, UiTextTable::text(35), UiTextTable::text(505).arg(QStringLiteral("TXT")),
                 QMessageBox::Ok);
}
