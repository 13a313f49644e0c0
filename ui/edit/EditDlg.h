#pragma once
// The common frame of the six edit panels that the edit menu opens beside its buttons: a title
// with a close button, a hint page shown while nothing can be edited, a content page that takes
// the panel's own controls, and a default button (as a rule "Reset") below them. It follows the
// three font size levels. Escape never closes a panel (its button would still show it open), and
// a click on an empty part of a panel never reaches the 3D view behind it.
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QWidget>

#include <initializer_list>

#include "ui/main/ImgPushBtn.h"
#include "ui/main/NoEscFilter.h"
#include "ui/main/OverlayDlg.h"

class QDoubleSpinBox;
class QHBoxLayout;
class QLayout;

class EditDlg : public OverlayDlg {
    Q_OBJECT
public:
    explicit EditDlg(int defaultTextId);

    void setTitle(const QString& text);
    // Takes the layout, with its margins set to 0.
    void setContentLayout(QLayout* layout);
    // The content page and the default button when true; the hint page when false.
    void setEditable(bool editable);
    bool isEditable() const;

signals:
    void defBtnClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void onFontSizeChanged(int size, const int* pixels);

private:
    void retranslate();
    void setHintText(int firstPixel);

    QLabel titleLabel;
    ImgPushBtn closeBtn;
    QWidget hintPage;
    QLabel hintLabel;
    QWidget contentPage;
    QStackedLayout* pages;  // owned by the panel's layout
    QPushButton defaultBtn;
    const int defaultTextId;
    NoEscFilter noEsc;
};

// A row that lines a widget up with labelled rows above it: the label (given the text "W:" by the
// callers, as wide as "X:") is drawn invisible and takes the labels' column. The caller takes the layout.
QHBoxLayout* newHiddenLabelRow(QWidget* widget, QLabel* label);

// A row of a label, its fields and a stretch. The caller takes the layout.
QHBoxLayout* newLabelledRow(QLabel* label, std::initializer_list<QWidget*> fields);

// The axis labels ("X:" and the like) of the move, rotate and scale panels in the level's size.
void styleAxisLabels(std::initializer_list<QLabel*> labels, int pixel);

// A spin box of the edit panels: that range, suffix, and (when tracking is off) a typed value that
// counts only once editing finishes, while an arrow step counts at once.
void setupEditSpin(QDoubleSpinBox* spin, double minimum, double maximum, const QString& suffix,
                   bool keyboardTracking = false);

// The fixed size of the font size level, for the levels 0, 1 and any other.
inline int bySizeLevel(int level, int small, int medium, int large) {
    return level == 0 ? small : level == 1 ? medium : large;
}
