/*
 * Shows the cached printer information as rows of caption and value in a modal dialog. Signals
 * from the data cache refill the values, while a change of font size or language only marks the
 * layout as outdated, and the next show measures it again. Losing the connection closes the
 * dialog.
 */
#include "MInfoDlg.h"

#include <QEvent>
#include <QLayout>

#include "ComDatMgr.h"
#include "ComMgr.h"
#include "ConnectMgr.h"
#include "app/LayoutUtil.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"

MInfoDlg::MInfoDlg(QWidget* parent)
    : QDialog(parent, Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint) {
    QBoxLayout* layout = newFramedLayout(this, QBoxLayout::TopToBottom);
    for (int row = 0; row < RowCount; ++row) {
        // What the printer reports is shown as plain text, never as markup.
        values_[row].setTextFormat(Qt::PlainText);
        layout->addLayout(newPairLayout(&captions_[row], &values_[row], QBoxLayout::LeftToRight));
    }
    retranslate();
    connect(ComMgr::instance(), &ComMgr::connectChanged, this, &MInfoDlg::onConnectChanged);
    connect(ComDatMgr::instance(), &ComDatMgr::infoUpdated, this, &MInfoDlg::onComInfoUpdated);
    connect(&UiStateMgr::instance(), &UiStateMgr::fontSizeChanged, this, &MInfoDlg::onFontSizeChanged);
    // Fills the rows from the cache at once, since a record may have arrived before the dialog
    // existed.
    onComInfoUpdated();
}

// The default number format drops trailing zeros: 140.0 is written as 140, and 140.5 stays 140.5.
QString MInfoDlg::sizeText(float x, float y, float z) {
    return QStringLiteral("X %1MM, Y %2MM, Z %3MM").arg(double(x)).arg(double(y)).arg(double(z));
}

void MInfoDlg::retranslate() {
    // The ids follow the order of the row enum, so a new row needs its caption at the same
    // position.
    const TextId captions[RowCount] = {67, 346, 347, 348, 349, 350};
    for (int row = 0; row < RowCount; ++row) captions_[row].setText(UiTextTable::textWithColon(captions[row]));
}

int MInfoDlg::exec() {
    if (!ConnectMgr::instance()->doConnect()) return 0;
    return QDialog::exec();
}

void MInfoDlg::onComInfoUpdated() {
    const ComInfo& info = ComDatMgr::instance()->info;
    values_[TypeRow].setText(info.type);
    values_[NameRow].setText(info.name);
    values_[FirmwareRow].setText(info.firmware);
    values_[SerialRow].setText(info.serialNumber);
    values_[SizeRow].setText(sizeText(info.sizeX, info.sizeY, info.sizeZ));
    values_[CountRow].setText(QString::number(info.toolCount));
}

void MInfoDlg::onConnectChanged(bool connect) {
    // Closing also ends the event loop of a running exec, which then returns 0.
    if (!connect) close();
}

void MInfoDlg::onFontSizeChanged() { adjustPending_ = true; }

void MInfoDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        adjustPending_ = true;
    }
    QDialog::changeEvent(event);
}

void MInfoDlg::showEvent(QShowEvent* event) {
    if (adjustPending_) {
        // One element more than there are captions: the last stays null and ends the list.
        QLabel* labels[RowCount + 1] = {};
        for (int row = 0; row < RowCount; ++row) labels[row] = &captions_[row];
        setSameLabelWidth(labels);
        // Sized from the fonts it has now, not those of the level it was last shown at: a stale
        // size placed it for one size and showed it at another.
        refreshLayouts(this);
        if (QWidget* frame = layout()->itemAt(0)->widget()) frame->resize(frame->sizeHint());
        resize(sizeHint());
        adjustPending_ = false;
    }
    QDialog::showEvent(event);
}
