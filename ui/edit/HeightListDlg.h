#pragma once
// The common frame of the small per-height list editors: a height field with "+" on the first row,
// the list of rows with "-" on the second. The caller's list is edited in a working copy that the
// subclass owns; the caller gets it back only when the user accepts a changed list.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>

#include "app/UiTextList.h"
#include "ui/main/ConfigDlg.h"

// Two heights closer than this are one entry (mm): the fields show one decimal.
constexpr double kSameHeightMm = 0.01;
bool isSameHeight(double a, double b);

class HeightListDlg : public ConfigDlg {
    Q_OBJECT
public:
    QDoubleSpinBox& heightField() { return heightSpin; }
    QComboBox& rowList() { return rows; }
    QPushButton& addButton() { return addBtn; }
    QPushButton& removeButton() { return removeBtn; }
    QPushButton* okButton() { return &okBtn; }
    QPushButton* cancelButton() { return &cancelBtn; }

protected:
    HeightListDlg(QWidget* parent, TextId title, TextId addText, TextId removeText);

    // Lays the rows out; extra (may be null) sits between the height field and "+".
    void buildLayout(QWidget* extra);
    // Refills the row list from the texts, makes row current (-1 none) and enables "-" by the count.
    void showRows(const QStringList& texts, int current);
    // Runs the dialog modally; whether the user accepted it.
    bool runModal();
    // Removes the current row and disables "-" after the last one; the removed row, or -1.
    int takeCurrentRow();

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void onModelSizeChanged();

    const TextId title_;
    const TextId addText_;
    const TextId removeText_;
    bool widthsPending_ = true;
    QLabel addLabel;
    QDoubleSpinBox heightSpin;
    QPushButton addBtn;
    QLabel removeLabel;
    QComboBox rows;
    QPushButton removeBtn;
};
