/*
 * Places the guide pages over the view and moves them when the font size, the language or the menu
 * titles change. The constructor makes the spacers, hands them to the page layouts and then
 * applies the current font size; later changes resize the same spacers. A guide's indexChanged
 * signal ends in setCurrentIndex, and the page chosen there decides which frame paintEvent draws.
 */
#include "WizardMenu.h"

#include <QBoxLayout>
#include <QMenuBar>
#include <QPainter>
#include <QSpacerItem>
#include <QWheelEvent>

#include "OverlayMenu.h"
#include "app/UiStateMgr.h"

namespace {

// Limits a font size level to the three entries of the tables below: -1 gives 0 and 5 gives 2.
int levelOf(int size) { return qBound(0, size, 2); }

QSpacerItem* newSpacer(int width, int height) {
    return new QSpacerItem(width, height, QSizePolicy::Minimum, QSizePolicy::Minimum);
}

// The column of a page, edge to edge: the page is as large as the view.
QBoxLayout* newPageLayout(QWidget* page) {
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

}  // namespace

WizardMenu::WizardMenu(QMenuBar* menuBar, OverlayMenu* overlayMenu)
    : mainMenuBar(menuBar),
      overlayMenu(overlayMenu),
      page1Left(newSpacer(75, 0)),
      page2Top(newSpacer(0, 96)),
      page3Left(newSpacer(0, 0)),
      page3Top(newSpacer(0, 6)),
      page3TopBase(6),
      page3MarginBase(26) {
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(0.99);
    // Pages and guides are members as well as children of other widgets. Members are destroyed
    // before the base class, and guides before pages, so each has left its parent by the time that
    // parent deletes its children.
    for (QWidget& page : pages) addWidget(&page);
    buildPages();
    for (WizardWgt& guide : guides) connect(&guide, &WizardWgt::indexChanged, this, &WizardMenu::setCurrentIndex);
    UiStateMgr& state = UiStateMgr::instance();
    connect(&state, &UiStateMgr::fontSizeChanged, this, &WizardMenu::onFontSizeChanged);
    // The menu titles change width with the machine's menus.
    connect(&state, &UiStateMgr::machineIdChanged, this, &WizardMenu::onTexPosChanged, Qt::QueuedConnection);
    // The cast only fits the slot's signature: the slot reads pixels[0] and writes nothing through
    // the pointer.
    onFontSizeChanged(state.fontSize(), const_cast<int*>(state.pixels()));
    setCurrentIndex(0);
}

void WizardMenu::buildPages() {
    QBoxLayout* first = newPageLayout(&pages[1]);
    auto* firstRow = new QHBoxLayout;
    firstRow->addSpacerItem(page1Left);
    firstRow->addWidget(&guides[0]);
    firstRow->addStretch();
    first->addStretch();
    first->addLayout(firstRow);
    first->addStretch();

    QBoxLayout* second = newPageLayout(&pages[2]);
    auto* secondRow = new QHBoxLayout;
    secondRow->addStretch();
    secondRow->addWidget(&guides[1]);
    secondRow->addStretch();
    second->addSpacerItem(page2Top);
    second->addLayout(secondRow);
    second->addStretch();

    QBoxLayout* third = newPageLayout(&pages[3]);
    auto* thirdRow = new QHBoxLayout;
    thirdRow->addSpacerItem(page3Left);
    thirdRow->addWidget(&guides[2]);
    thirdRow->addStretch();
    third->addSpacerItem(page3Top);
    third->addLayout(thirdRow);
    third->addStretch();
}

// The queued calls run in the order they were made, so page 1 followed at once by page 0 ends
// hidden. The base class call needs its qualifier, as the unqualified name would call this method
// again.
void WizardMenu::setCurrentIndex(int idx) {
    QMetaObject::invokeMethod(this, "setVisible", Qt::QueuedConnection, Q_ARG(bool, idx != 0));
    QStackedWidget::setCurrentIndex(idx);
}

void WizardMenu::onFontSizeChanged(int size, int* pixels) {
    setStyleSheet(QStringLiteral("QWidget{font-size:%1px;}").arg(pixels[0]));
    const int level = levelOf(size);
    static constexpr int kPage1Left[3] = {75, 105, 145};
    static constexpr int kPage2Top[3] = {96, 130, 170};
    static constexpr int kMargin[3] = {9, 14, 18};
    static constexpr int kPage2Margin[3] = {34, 51, 68};
    static constexpr double kTopScale[3] = {1.0, 1.2, 1.4};
    static constexpr double kScale[3] = {1.0, 1.5, 2.0};
    page1Left->changeSize(kPage1Left[level], 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    page2Top->changeSize(0, kPage2Top[level], QSizePolicy::Minimum, QSizePolicy::Minimum);
    // At level 1, for example, this spacer is int(6 * 1.2) = 7 pixels high and the page-3 top
    // margin below is int(26 * 1.5) = 39.
    page3Top->changeSize(0, int(page3TopBase * kTopScale[level]), QSizePolicy::Minimum, QSizePolicy::Minimum);
    const int m = kMargin[level];
    guides[0].layout()->setContentsMargins(m, m, m, m);
    guides[1].layout()->setContentsMargins(m, kPage2Margin[level], m, m);
    guides[2].layout()->setContentsMargins(m, int(page3MarginBase * kScale[level]), m, m);
    // A spacer that is already in a layout takes its new size only once the layout is invalidated.
    // Page 0 has no layout.
    for (QWidget& page : pages)
        if (page.layout()) page.layout()->invalidate();
    // Queued so that the menu titles are measured after the direct receivers of the same signal
    // have run.
    QMetaObject::invokeMethod(this, "onTexPosChanged", Qt::QueuedConnection);
}

void WizardMenu::onTexPosChanged() {
    const QList<QAction*> actions = mainMenuBar->actions();
    if (actions.isEmpty()) return;
    const QRect title = mainMenuBar->actionGeometry(actions.last());
    const int centre = title.left() + title.width() / 2;
    // The pointer's distance from the picture's left edge: 116 pixels, scaled by 1, 1.5 and 2 like
    // the picture. A title centred at 330 gives a spacer of 330 - 116 = 214 at level 0. The centre
    // is in menu bar coordinates, so the bar and the page must share their left edge.
    static constexpr int kPointer[3] = {116, 174, 232};
    // A menu bar too narrow to reach that far puts the picture at the left edge.
    const int width = qMax(0, centre - kPointer[levelOf(UiStateMgr::instance().fontSize())]);
    page3Left->changeSize(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    pages[3].layout()->invalidate();
}

void WizardMenu::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        QMetaObject::invokeMethod(this, "onTexPosChanged", Qt::QueuedConnection);
    QStackedWidget::changeEvent(event);
}

void WizardMenu::mousePressEvent(QMouseEvent* event) {
    QStackedWidget::mousePressEvent(event);
    // The base handler ignores the event, which would pass it on to the parent, so accepting has
    // to come after it.
    event->accept();
}

void WizardMenu::mouseReleaseEvent(QMouseEvent* event) {
    QStackedWidget::mouseReleaseEvent(event);
    event->accept();
}

void WizardMenu::wheelEvent(QWheelEvent* event) {
    QStackedWidget::wheelEvent(event);
    event->accept();
}

void WizardMenu::paintEvent(QPaintEvent* event) {
    QStackedWidget::paintEvent(event);
    const int b = levelOf(UiStateMgr::instance().fontSize()) == 0 ? 8 : 12;
    QRect frame;
    switch (currentIndex()) {
        case 1:
            frame = overlayMenu->editMenuRect().adjusted(0, -b, 0, b);
            break;
        case 2: {
            const QRect buttons = overlayMenu->mainButtonsRect();
            // The frame reaches b above the buttons and 0.75 b below them: with b = 8 the height
            // grows by 14, 8 above and 6 below.
            frame = QRect(buttons.left(), buttons.top() - b, buttons.width(), buttons.height() + int(b * 1.75));
            break;
        }
        default:
            return;
    }
    QPainter painter(this);
    painter.setPen(QColor(48, 128, 200));
    painter.setBrush(QColor(192, 232, 255, 96));
    painter.drawRect(frame);
}
