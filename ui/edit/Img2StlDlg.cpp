#include "Img2StlDlg.h"

#include <QEvent>

#include "app/UiTextTable.h"

namespace {

constexpr TextId kTitleText = 13;  // "Convert image to stl"

}  // namespace

Img2StlDlg::Img2StlDlg(QWidget* parent) : QDialog(parent) { retranslate(); }

void Img2StlDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QDialog::changeEvent(event);
}

void Img2StlDlg::retranslate() { setWindowTitle(UiTextTable::text(kTitleText)); }
