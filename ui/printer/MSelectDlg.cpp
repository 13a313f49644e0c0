#include "MSelectDlg.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

MSelectDlg::MSelectDlg(QWidget* parent)
    : TitledDialog(parent, 25), buttons_(new QDialogButtonBox(QDialogButtonBox::Ok, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
}
