#include "ConfigDlg.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/LayoutUtil.h"
#include "app/ScreenFit.h"
#include "app/UiTextTable.h"

ConfigDlg::ConfigDlg(QWidget* parent)
    : QDialog(parent, Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      frame(this),
      okBtn(this),
      cancelBtn(this),
      saveBtn(this),
      content_(new FitScrollArea(this)) {
    frame.setFrameStyle(QFrame::StyledPanel);
    // Contents taller or wider than the screen scroll; the buttons below stay in view.
    content_->setWidget(&frame);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(&okBtn);
    buttons->addWidget(&cancelBtn);
    buttons->addWidget(&saveBtn);
    auto* layout = new QVBoxLayout(this);
    // The dialog sizes itself (fitToLayout), within the screen; the layout would hold it at the
    // whole content's size.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(content_);
    layout->addLayout(buttons);
    retranslate();
}

void ConfigDlg::retranslate() {
    okBtn.setText(UiTextTable::text(146));
    cancelBtn.setText(UiTextTable::text(142));
    saveBtn.setText(UiTextTable::text(141));
}

void ConfigDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void ConfigDlg::showEvent(QShowEvent* event) {
    // Pages not shown yet (other tabs) take the style sheet's font only when polished: measured
    // before that, they would ask for the room of the smaller application font.
    refreshLayouts(this);
    fitToLayout();
    // Over the main window at each opening, as sized now: the window system would place a dialog
    // that was moved once (to stay on the screen) where it was, or where it pleases.
    placeOverParent(this);
    QDialog::showEvent(event);
}

bool ConfigDlg::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    // Contents that grew while shown (a label's font, another tab's page) widen the dialog too.
    if (event->type() == QEvent::LayoutRequest && isVisible()) fitToLayout();
    return handled;
}

void ConfigDlg::fitToLayout() {
    // The minimum size a level gives the dialog (or its content frame) keeps the layout from
    // growing it by itself: what the frame's contents need beyond that minimum is added.
    const QSize contents = frame.minimumSizeHint();
    const QSize counted(frame.minimumWidth() > 0 ? frame.minimumWidth() : contents.width(),
                        frame.minimumHeight() > 0 ? frame.minimumHeight() : contents.height());
    QSize needed = layout()->minimumSize() + (contents - counted).expandedTo(QSize(0, 0));
    resizeWithinScreen(this, needed.expandedTo(size()));
}

void ConfigDlg::adjustDlgSize() {
    frame.adjustSize();
    // The dialog's layout keeps the scroll area's size from before until the scroll area hears of
    // its content's change, later: the dialog stayed as large as before (a blank where More Options
    // had been) and grew back to that size after its next opening had shown.
    content_->updateGeometry();
    adjustSize();
    // The size adjusted to may lie beyond the screen's edge (a dialog that grew).
    fitToLayout();
}

int prefDlgWidth(int level) { return level == 0 ? 320 : level == 1 ? 480 : 640; }
