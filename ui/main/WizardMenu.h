#pragma once
// The guide over the 3D view: a stack of four view-sized pages, page 0 empty (no guide) and pages
// 1 to 3 each holding one guide page placed next to what it explains, with a translucent frame
// drawn around the part of the overlay menu that the page is about. While a page shows, clicks and
// the wheel stop here, so the view's camera stays where it is. GUI thread only.
#include <QStackedWidget>

#include "WizardWgt.h"

class OverlayMenu;
class QMenuBar;
class QSpacerItem;

class WizardMenu : public QStackedWidget {
    Q_OBJECT
public:
    // Neither is owned; both outlive the guide.
    WizardMenu(QMenuBar* menuBar, OverlayMenu* overlayMenu);

public slots:
    // Shows that page at once; the guide itself shows or hides (page 0) right after, queued, so
    // that the new page is in place before it appears.
    void setCurrentIndex(int idx);

private slots:
    void onFontSizeChanged(int size, int* pixels);
    // Keeps the page-3 picture under the last menu title.
    void onTexPosChanged();

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildPages();

    QMenuBar* const mainMenuBar;
    OverlayMenu* const overlayMenu;
    QWidget pages[4];
    WizardWgt guides[3] = {WizardWgt(1), WizardWgt(2), WizardWgt(3)};
    // Owned by the page layouts.
    QSpacerItem* page1Left;
    QSpacerItem* page2Top;
    QSpacerItem* page3Left;
    QSpacerItem* page3Top;
    int page3TopBase;
    // The top margin inside the page-3 picture, above which its pointer reaches up to the menu.
    int page3MarginBase;
};
