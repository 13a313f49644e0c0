/*
 * Builds the common frame of the edit panels: a title and close button, a stack of two pages, and
 * a default button whose click is sent on as a signal. A subclass hands over its fields with
 * setContentLayout() and switches between them and the hint with setEditable(). Font level and
 * language changes rebuild the frame's own texts and sizes here. The free functions at the end
 * build and set up rows and fields for such panels.
 */
#include "EditDlg.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"

namespace {
// Text 452: "No Models Selected, Select a Model to Edit It."
constexpr int kNoModelsText = 452;
}  // namespace

EditDlg::EditDlg(int defaultTextId)
    : OverlayDlg(QColor(15, 100, 180, 96)),
      closeBtn(24, 24, QStringLiteral(":/menu-close"), QStringLiteral(":/menu-closePress"),
               QStringLiteral(":/menu-closeHover"), QString()),
      defaultTextId(defaultTextId) {
    hintLabel.setAlignment(Qt::AlignCenter);
    hintLabel.setWordWrap(true);
    auto* hintLayout = new QVBoxLayout(&hintPage);
    hintLayout->addStretch(2);
    hintLayout->addWidget(&hintLabel);
    hintLayout->addStretch(4);

    pages = new QStackedLayout;
    pages->addWidget(&hintPage);
    pages->addWidget(&contentPage);

    auto* header = new QHBoxLayout;
    header->addWidget(&titleLabel);
    header->addStretch(1);
    header->addWidget(&closeBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addSpacerItem(new QSpacerItem(0, 20, QSizePolicy::Minimum, QSizePolicy::Minimum));
    layout->addLayout(pages);
    layout->addWidget(&defaultBtn, 0, Qt::AlignRight);

    // Enter confirms a field; it must not press a button of the panel as well.
    defaultBtn.setAutoDefault(false);
    installEventFilter(&noEsc);
    retranslate();
    // A new panel starts on the hint page without its button, the same state as
    // setEditable(false).
    defaultBtn.hide();
    pages->setCurrentWidget(&hintPage);

    connect(&closeBtn, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(&defaultBtn, &QPushButton::clicked, this, &EditDlg::defBtnClicked);
    UiStateMgr& state = UiStateMgr::instance();
    connect(&state, &UiStateMgr::fontSizeChanged, this,
            [this](int size, int* pixels) { onFontSizeChanged(size, pixels); });
    onFontSizeChanged(state.fontSize(), state.pixels());
}

void EditDlg::setTitle(const QString& text) { titleLabel.setText(text); }

void EditDlg::setContentLayout(QLayout* layout) {
    layout->setContentsMargins(0, 0, 0, 0);
    // Has to come before the search for buttons, since setLayout() is what makes the layout's
    // widgets children of the page. Call this once per panel: a widget that already has a layout
    // does not take another.
    contentPage.setLayout(layout);
    // Buttons the subclass added: Enter stays with the fields.
    for (QPushButton* button : contentPage.findChildren<QPushButton*>()) button->setAutoDefault(false);
}

void EditDlg::setEditable(bool editable) {
    pages->setCurrentWidget(editable ? &contentPage : &hintPage);
    defaultBtn.setVisible(editable);
}

// The visible page is itself the state, so there is no separate flag to keep in step.
bool EditDlg::isEditable() const { return pages->currentWidget() == &contentPage; }

void EditDlg::setHintText(int firstPixel) {
    hintLabel.setText(QStringLiteral("<style>p{line-height:%1px}</style><p>%2</p>")
                          .arg(firstPixel * 3 / 2)
                          .arg(UiTextTable::text(kNoModelsText)));
}

void EditDlg::retranslate() {
    // The line height is part of the hint's markup, so a new language needs the current font size
    // as well.
    setHintText(UiStateMgr::instance().pixels()[0]);
    defaultBtn.setText(UiTextTable::text(defaultTextId));
}

void EditDlg::onFontSizeChanged(int size, const int* pixels) {
    titleLabel.setStyleSheet(QStringLiteral("font-size:%1px").arg(pixels[2]));
    setHintText(pixels[0]);
    const int close = bySizeLevel(size, 24, 36, 48);
    closeBtn.setFixedSize(close, close);
    // The sizes grow as 1 : 1.5 : 2, like those of the close button. The panel cannot stretch, so
    // a subclass's fields must fit these sizes.
    setFixedSize(bySizeLevel(size, 254, 381, 508), bySizeLevel(size, 320, 480, 640));
}

void EditDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    OverlayDlg::changeEvent(event);
}

void EditDlg::mousePressEvent(QMouseEvent* event) {
    OverlayDlg::mousePressEvent(event);
    // Set after the base handler, which may have ignored the event; an ignored press would go on
    // to the parent widget.
    event->accept();
}

// The row has no parent yet; the caller must add it to a layout, which then owns it. The stretch
// at the end keeps the label and fields together on the left.
QHBoxLayout* newLabelledRow(QLabel* label, std::initializer_list<QWidget*> fields) {
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    for (QWidget* field : fields) row->addWidget(field);
    row->addStretch(1);
    return row;
}

void styleAxisLabels(std::initializer_list<QLabel*> labels, int pixel) {
    const QString style = QStringLiteral("font-size:%1px;margin:0px;").arg(pixel);
    for (QLabel* label : labels) label->setStyleSheet(style);
}

void setupEditSpin(QDoubleSpinBox* spin, double minimum, double maximum, const QString& suffix,
                   bool keyboardTracking) {
    spin->setRange(minimum, maximum);
    spin->setSuffix(suffix);
    // Without tracking, valueChanged waits until the entry is finished by Enter, an arrow key or
    // loss of focus, instead of coming with each keystroke.
    spin->setKeyboardTracking(keyboardTracking);
}

// The label is drawn fully transparent, not hidden, because a hidden widget gives up its space in
// the layout and the field would move left.
QHBoxLayout* newHiddenLabelRow(QWidget* widget, QLabel* label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0, 0));
    label->setPalette(palette);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 2, 0, 0);
    row->addWidget(label);
    row->addWidget(widget);
    row->addStretch(1);
    return row;
}
