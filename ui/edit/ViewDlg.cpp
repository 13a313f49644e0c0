/*
 * Connects six buttons straight to the camera slots of GraphMgr, and the panel's Reset to the home
 * view. A button is known only by its index, so the captions, the slot table and the layout in
 * pairs must keep the same order. No view state is held here.
 */
#include "ViewDlg.h"

#include <QEvent>
#include <QVBoxLayout>

#include "app/LayoutUtil.h"
#include "app/UiTextTable.h"
#include "ui/main/GraphMgr.h"

ViewDlg::ViewDlg() : EditDlg(97) {
    auto* layout = new QVBoxLayout;
    layout->setSpacing(8);
    for (int pair = 0; pair < 3; ++pair)
        layout->addLayout(newPairLayout(&buttons[2 * pair], &buttons[2 * pair + 1], QBoxLayout::LeftToRight));
    layout->addStretch(1);
    setContentLayout(layout);
    retranslate();

    GraphMgr& graph = GraphMgr::instance();
    connect(this, &EditDlg::defBtnClicked, &graph, &GraphMgr::setHomeView);
    // Entry i belongs to buttons[i] and to text 71 + i.
    void (GraphMgr::*presets[6])() = {&GraphMgr::setTopView,   &GraphMgr::setBottomView, &GraphMgr::setLeftView,
                                      &GraphMgr::setRightView, &GraphMgr::setFrontView,  &GraphMgr::setBackView};
    for (int i = 0; i < 6; ++i) connect(&buttons[i], &QPushButton::clicked, &graph, presets[i]);
    setEditable(true);
}

void ViewDlg::retranslate() {
    setTitle(UiTextTable::text(34));
    for (int i = 0; i < 6; ++i) buttons[i].setText(UiTextTable::text(71 + i));
}

void ViewDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    EditDlg::changeEvent(event);
}
