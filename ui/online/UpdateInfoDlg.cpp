/*
 * Builds the whole dialog in the constructor from the notes and the version that may be skipped.
 * Yes ends it with accept; No and the skip button end it with reject, the latter after storing the
 * version in the general configuration. The dialog opens no page itself, so its result is what the
 * caller has to go by.
 */
#include "UpdateInfoDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "app/ConfigMgr.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"

UpdateInfoDlg::UpdateInfoDlg(QWidget* parent, const QString& notes, const QString& skipVersion)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      skipVersion_(skipVersion) {
    auto* icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(iconSize, iconSize));
    icon->setFixedSize(iconSize, iconSize);
    auto* message = new QLabel(UiTextTable::text(531), this);
    message->setWordWrap(true);

    auto* yes = new QPushButton(UiTextTable::text(402), this);
    auto* no = new QPushButton(UiTextTable::text(403), this);
    yes->setObjectName(QStringLiteral("yes"));
    no->setObjectName(QStringLiteral("no"));
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);

    const UiStateMgr& ui = UiStateMgr::instance();
    auto* scroll = new QScrollArea(this);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (ui.fontSize() == 0) scroll->setFixedSize(480, 250);
    else scroll->setFixedSize(640, 375);
    // Made without a parent, since setWidget below hands the label to the scroll area, which then
    // owns it.
    auto* text = new QLabel;
    text->setObjectName(QStringLiteral("notes"));
    QString html = notes;
    html.replace('\n', QStringLiteral("<br/>"));
    // The notes go in last, so a percent sign with a digit in them is not taken for a placeholder.
    // The line height is one and a half times the pixel size in whole numbers: 15 gives 22.
    text->setText(QStringLiteral("<p style='line-height:%1px'>%2</p>").arg(ui.pixels()[0] * 3 / 2).arg(html));
    text->setAlignment(Qt::AlignTop);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("background-color:#D3D3D3;padding:4px;"));
    scroll->setWidget(text);
    const QSize viewport = scroll->maximumViewportSize() - QSize(scroll->verticalScrollBar()->sizeHint().width(), 0);
    // With the horizontal bar off, the text has to wrap within the visible width; the minimum
    // height lets the grey fill the area under short notes.
    text->setFixedWidth(viewport.width());
    text->setMinimumHeight(viewport.height());

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(6);
    top->addWidget(message);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    if (!skipVersion_.isEmpty()) {
        auto* skip = new QPushButton(UiTextTable::text(152), this);
        skip->setObjectName(QStringLiteral("skip"));
        connect(skip, &QPushButton::clicked, this, &UpdateInfoDlg::onSkipVersion);
        buttons->addWidget(skip);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addSpacing(2);
    layout->addWidget(scroll);
    // Holds the dialog at the size its contents ask for, with or without the skip button.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void UpdateInfoDlg::onSkipVersion() {
    ConfigMgr& config = ConfigMgr::instance();
    config.general.imaginaryVer = skipVersion_;
    // Stored before the dialog closes; the caller then sees the same rejection as for No.
    config.saveGeneral();
    reject();
}
