// The layer over the 3D view in the real window: it covers the view at every size; each UI mode
// has its arrangement at each font size level, seen in the widgets' geometry and on the screen;
// leaving a mode brings the previous layout back; presses on its empty areas reach the view.
#include <QElapsedTimer>
#include <QGLWidget>
#include <QTest>

#include "OverlayTestKit.h"
#include "ui/edit/EditMenu.h"
#include "ui/edit/GinfoDlg.h"
#include "ui/edit/GlayerWgt.h"
#include "ui/edit/HideHeightWgt.h"
#include "ui/edit/LHeightColorWgt.h"
#include "ui/edit/LHeightEditWgt.h"
#include "ui/main/ImgExpandBtn.h"
#include "ui/main/SupportMenu.h"

namespace {

const QString kStl = QStringLiteral(MONDREL_TEST_DATA "/mesh/openscad-cube.stl");

struct ModeButton {
    const char* name;
    int textId;
    const char* picture;
};

// The buttons along the top of each mode, left to right.
const std::vector<ModeButton> kTopRows[4] = {
    {{"loadBtn", 90, "load"}, {"supportBtn", 63, "support"}, {"printBtn", 66, "print"}},
    {},
    {{"supportOptBtn", 114, "supportOpt"},
     {"autoSupportBtn", 115, "autoSupport"},
     {"clearSupportBtn", 116, "clear"},
     {"backBtn", 109, "back"}},
    {{"addDelBtn", 117, "addDel"}, {"doneBtn", 118, "ok"}},
};

// Sizes by font size level.
constexpr int kSide[3] = {48, 72, 96};
constexpr int kCaption[3] = {64, 96, 128};
constexpr int kStrip[3] = {48, 72, 96};
const QMargins kMargins[3] = {{12, 16, 16, 8}, {15, 20, 20, 10}, {18, 24, 24, 12}};

class WindowOverlayTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        size_ = window().size();
    }
    void TearDown() override {
        UiStateMgr::instance().setFontSize(0, nullptr);
        WindowTest::TearDown();
        window().resize(size_);
        QCoreApplication::processEvents();
    }


    QSize size_;
};

// The window took the size it asked for (its minimum grows with the font size level) and the
// layer followed the view.
void waitForWindowSize(const QSize& size) {
    QTRY_COMPARE_WITH_TIMEOUT(window().size(), size.expandedTo(window().minimumSize()), 60000);
    QCoreApplication::processEvents();
    EXPECT_EQ(overlay().size(), window().view().size());
}

TEST_F(WindowOverlayTest, TheLayerCoversTheViewAtEverySize) {
    const QSize sizes[] = {{900, 700}, {1100, 800}, {820, 640}};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        window().resize(size);
        waitForWindowSize(size);
        settleOverlay();
        // The strip spans the bottom of the view inside the margins.
        const QMargins m = kMargins[0];
        EXPECT_EQ(overlayPart<StatusBar>()->geometry(),
                  QRect(m.left(), overlay().height() - m.bottom() - kStrip[0], overlay().width() - m.left() - m.right(),
                        kStrip[0]));
    }
}

// What each mode shows: its top row and the panels on the sides.
struct ModeCase {
    const char* name;
    int mode;
};
const ModeCase kModes[] = {{"model editing", 0}, {"print-file preview", 1}, {"support editing", 2},
                           {"layer heights", 3}};

void expectTopRow(int mode, int level) {
    const QMargins m = kMargins[level];
    const std::vector<ModeButton>& row = kTopRows[mode];
    QRect united;
    for (const auto& rows : kTopRows)
        for (const ModeButton& entry : rows) {
            ImgPushBtn* button = findOverlayButton(entry.name);
            QLabel* caption = findOverlayCaption(entry.textId);
            const bool inRow = &rows == &row;
            EXPECT_EQ(isShown(button), inRow) << entry.name;
            EXPECT_EQ(isShown(caption), inRow) << entry.name;
            if (!inRow || !button || !caption) continue;
            const QRect rect = inOverlay(button);
            EXPECT_EQ(rect.size(), QSize(kSide[level], kSide[level])) << entry.name;
            EXPECT_EQ(rect.top(), m.top()) << entry.name;
            EXPECT_EQ(caption->width(), kCaption[level]) << entry.name;
            EXPECT_EQ(inOverlay(caption).top(), rect.bottom() + 1 + 8) << entry.name << ": caption below its button";
            EXPECT_LE(std::abs(inOverlay(caption).center().x() - rect.center().x()), 1) << entry.name;
            EXPECT_GT(rect.left(), united.right()) << entry.name << ": left to right";
            united |= rect;
        }
    if (row.empty()) return;
    // The row stands in the middle of the view (in support editing, of the view and the slider's
    // spacer together, which comes to the same within the layout's spacing; for layer heights,
    // between the legend and the bar).
    int middle = m.left() + (overlay().width() - m.left() - m.right()) / 2;
    if (mode == 3)
        middle = (inOverlay(overlayPart<LHeightColorWgt>()).right() + 1 + inOverlay(overlayPart<LHeightEditWgt>()).left()) / 2;
    EXPECT_LE(std::abs(united.center().x() - middle), mode == 2 ? 8 : 2) << united.center().x() << " vs " << middle;
}

void expectSides(int mode, int level) {
    const QMargins m = kMargins[level];
    const int right = overlay().width() - m.right();
    EXPECT_EQ(partShown<EditMenu>(), mode == 0);
    EXPECT_EQ(partShown<GinfoDlg>(), mode == 1);
    EXPECT_EQ(partShown<GlayerWgt>(), mode == 1);
    EXPECT_EQ(partShown<SupportMenu>(), mode == 2);
    EXPECT_EQ(partShown<HideHeightWgt>(), mode == 2);
    EXPECT_EQ(partShown<LHeightColorWgt>(), mode == 3);
    EXPECT_EQ(partShown<LHeightEditWgt>(), mode == 3);
    const int stripTop = overlayPart<StatusBar>()->geometry().top();
    switch (mode) {
        case 0: {
            const QRect menu = inOverlay(overlayPart<EditMenu>());
            EXPECT_EQ(menu.left(), m.left());
            // Six panel buttons, each a square hit area and a strip for the open-panel arrow, with
            // its caption below it; the rectangle of the guide holds them all (the Extruder's only
            // while the machine has two extruders).
            const QList<ImgExpandBtn*> edits =
                overlayPart<EditMenu>()->findChildren<ImgExpandBtn*>(QString(), Qt::FindDirectChildrenOnly);
            EXPECT_EQ(edits.size(), 6);
            QRect cells;
            for (const ImgExpandBtn* edit : edits) {
                EXPECT_EQ(edit->size(), QSize(kSide[level] * 7 / 6, kSide[level]));
                if (!edit->isHidden()) cells |= edit->geometry();
            }
            for (const QLabel* caption : overlayPart<EditMenu>()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
                if (!caption->isHidden()) cells |= caption->geometry();
            EXPECT_EQ(overlay().editMenuRect(), cells.translated(menu.topLeft() + overlay().pos()));
            break;
        }
        case 1:
            EXPECT_EQ(inOverlay(overlayPart<GlayerWgt>()).left(), m.left());
            // The information panel heads the right half, which it shares with the printer panel.
            EXPECT_GT(inOverlay(overlayPart<GinfoDlg>()).left(), overlay().width() / 2);
            EXPECT_LE(inOverlay(overlayPart<GinfoDlg>()).right() + 1, right);
            EXPECT_EQ(inOverlay(overlayPart<GinfoDlg>()).top(), m.top());
            break;
        case 2:
            EXPECT_EQ(inOverlay(overlayPart<HideHeightWgt>()).right() + 1, right);
            EXPECT_EQ(inOverlay(overlayPart<SupportMenu>()).left(), m.left());
            EXPECT_LT(inOverlay(overlayPart<SupportMenu>()).bottom(), stripTop);
            break;
        default: {
            const QRect legend = inOverlay(overlayPart<LHeightColorWgt>());
            EXPECT_EQ(legend, QRect(m.left(), m.top(), 40 + 20 * level, 200 + 100 * level));
            const QRect bar = inOverlay(overlayPart<LHeightEditWgt>());
            EXPECT_EQ(bar.width(), level == 2 ? 120 : 40 + 20 * level);
            EXPECT_EQ(bar.right() + 1, right);
            break;
        }
    }
}

QString shownPicture(const ModeButton& entry) {
    return QStringLiteral(":/menu-%1%2").arg(entry.picture, overlayButton(entry.name)->isEnabled() ? "" : "Disable");
}

// How much of the layer of the mode the shot shows: the share of its on-screen top-row buttons
// whose pictures are there, or for a mode without them whether the strip's left end is blue.
// Parts beyond the screen's edge (the window of the largest level is larger) don't count; -1 when
// no part is on the screen.
double layerShown(int mode, const QImage& shot) {
    int buttons = 0;
    int shown = 0;
    for (const ModeButton& entry : kTopRows[mode]) {
        const QRect where = inWindow(inOverlay(overlayButton(entry.name)));
        if (!onScreen().contains(where)) continue;
        ++buttons;
        shown += pictureMatch(shot, where, shownPicture(entry)) >= 0.85;
    }
    if (buttons) return double(shown) / buttons;
    const QRect strip = inWindow(overlayPart<StatusBar>()->geometry());
    if (!onScreen().contains(strip)) return -1.0;
    return nearColour(shot.pixel(strip.left() + 4, strip.center().y()), qRgb(15, 100, 180), 12) ? 1.0 : 0.0;
}

// The window's picture once the layer shows as asked (or has gone); the screen may lag behind the
// widgets on a busy machine.
QImage shotWhen(int mode, bool layerVisible) {
    QImage shot = windowShot();
    QElapsedTimer guard;  // only keeps a broken test from hanging
    guard.start();
    const auto done = [&] {
        const double shown = layerShown(mode, shot);
        return shown < 0 || (shown == 1.0) == layerVisible;
    };
    while (!done() && !guard.hasExpired(60000)) {
        QTest::qWait(50);
        shot = windowShot();
    }
    return shot;
}

// On the screen: the pictures of the top row, its captions as text (dark pixels that the view
// alone does not have), the strip's blue at the bottom.
void expectOnScreen(int mode) {
    overlay().hide();
    const QImage viewOnly = shotWhen(mode, false);
    overlay().show();
    const QImage shot = shotWhen(mode, true);
    for (const ModeButton& entry : kTopRows[mode]) {
        const QRect where = inWindow(inOverlay(overlayButton(entry.name)));
        if (!onScreen().contains(where)) continue;
        EXPECT_GE(pictureMatch(shot, where, shownPicture(entry)), 0.85) << entry.name;
        const QRect caption = inWindow(inOverlay(findOverlayCaption(entry.textId)));
        EXPECT_GE(newDarkPixels(shot, viewOnly, caption), 10) << entry.name << ": its caption";
    }
    const QRect strip = inWindow(overlayPart<StatusBar>()->geometry());
    if (!onScreen().contains(strip)) return;
    int blue = 0;
    int seen = 0;
    for (int x = strip.left() + 1; x < strip.right(); x += 3) {
        ++seen;
        blue += nearColour(shot.pixel(x, strip.bottom() - 1), qRgb(15, 100, 180), 12);
    }
    EXPECT_GE(blue, seen * 9 / 10) << "the strip runs along the bottom";
    EXPECT_TRUE(nearColour(shot.pixel(strip.left() + 4, strip.center().y()), qRgb(15, 100, 180), 12));
}

TEST_F(WindowOverlayTest, EachModeHasItsArrangementAtEachFontLevel) {
    runJob([] { LoadDlgMgr::instance().loadFile(kStl); });
    for (int level = 0; level < 3; ++level) {
        UiStateMgr::instance().setFontSize(level, nullptr);
        window().resize(size_);
        waitForWindowSize(size_);
        for (const ModeCase& c : kModes) {
            SCOPED_TRACE(QStringLiteral("level %1, %2").arg(level).arg(c.name).toStdString());
            UiStateMgr::instance().setUiMode(c.mode, nullptr);
            settleOverlay();
            const QMargins m = kMargins[level];
            const QRect strip = overlayPart<StatusBar>()->geometry();
            EXPECT_EQ(strip, QRect(m.left(), overlay().height() - m.bottom() - kStrip[level],
                                   overlay().width() - m.left() - m.right(), kStrip[level]));
            expectTopRow(c.mode, level);
            expectSides(c.mode, level);
            expectOnScreen(c.mode);
        }
        UiStateMgr::instance().setUiMode(0, nullptr);
    }
}

TEST_F(WindowOverlayTest, TheMainButtonsRectCoversTheTopRowAndItsCaptions) {
    settleOverlay();
    QRect expected;
    for (const ModeButton& entry : kTopRows[0])
        expected |= inOverlay(overlayButton(entry.name)) | inOverlay(findOverlayCaption(entry.textId));
    EXPECT_EQ(overlay().mainButtonsRect(), expected);
}

// Geometry of everything the layer shows, by name.
std::map<QString, QRect> layoutNow() {
    settleOverlay();
    std::map<QString, QRect> out;
    for (QWidget* widget : overlay().findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (widget->isVisible())
            out[QString::fromLatin1(widget->metaObject()->className()) + "/" + widget->objectName() + "/" +
                (qobject_cast<QLabel*>(widget) ? static_cast<QLabel*>(widget)->text() : QString())] = widget->geometry();
    return out;
}

TEST_F(WindowOverlayTest, LeavingAModeBringsThePreviousLayoutBack) {
    runJob([] { LoadDlgMgr::instance().loadFile(kStl); });
    const auto editing = layoutNow();
    ASSERT_GE(editing.size(), 8u);
    UiStateMgr& state = UiStateMgr::instance();
    const struct {
        const char* name;
        int mode;
        const char* back;  // the button that returns to model editing, or none
    } rows[] = {{"Supports, then Back", 2, "backBtn"},
                {"layer heights, then Done", 3, "doneBtn"},
                {"preview, then editing again", 1, nullptr}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.mode == 2)
            QTest::mouseClick(overlayButton("supportBtn"), Qt::LeftButton);
        else
            state.setUiMode(row.mode, nullptr);
        ASSERT_EQ(state.uiMode(), row.mode);
        EXPECT_NE(layoutNow(), editing);
        if (row.back)
            QTest::mouseClick(overlayButton(row.back), Qt::LeftButton);
        else
            state.setUiMode(0, nullptr);
        ASSERT_EQ(state.uiMode(), 0);
        EXPECT_EQ(layoutNow(), editing);
        for (const char* hidden : {"supportOptBtn", "autoSupportBtn", "clearSupportBtn", "backBtn", "addDelBtn", "doneBtn"})
            EXPECT_FALSE(isShown(findOverlayButton(hidden))) << hidden;
        EXPECT_FALSE(partShown<HideHeightWgt>());
        EXPECT_FALSE(partShown<SupportMenu>());
    }
}

TEST_F(WindowOverlayTest, ChangingTheLevelInSupportEditingKeepsTheRowCentred) {
    runJob([] { LoadDlgMgr::instance().loadFile(kStl); });
    UiStateMgr::instance().setUiMode(2, nullptr);
    for (int level : {1, 0}) {
        SCOPED_TRACE(level);
        UiStateMgr::instance().setFontSize(level, nullptr);
        window().resize(size_);
        waitForWindowSize(size_);
        settleOverlay();
        expectTopRow(2, level);
    }
}

// --- the mouse ---

// The 3D picture of the view as its frame buffer holds it, inside the given rectangle of the view.
QImage viewPicture(const QRect& part) {
    settleOverlay();
    QGLWidget* gl = window().view().glWidget();
    gl->repaint();
    gl->repaint();
    return gl->grabFrameBuffer().convertToFormat(QImage::Format_RGB32).copy(part);
}

int differing(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) count += !nearColour(a.pixel(x, y), b.pixel(x, y), 24);
    return count;
}

// A drag as the window system delivers it to the view, in the layer's (and the view's) pixels.
void viewDrag(QPoint from, QPoint to, Qt::MouseButton button) {
    QWidget* viewport = window().view().viewport();
    const auto send = [viewport](QEvent::Type type, QPoint at, Qt::MouseButton which, Qt::MouseButtons held) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), which, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, from, button, button);
    for (int i = 1; i <= 4; ++i) send(QEvent::MouseMove, from + (to - from) * i / 4, Qt::NoButton, button);
    send(QEvent::MouseButtonRelease, to, button, Qt::NoButton);
    QCoreApplication::processEvents();
}

TEST_F(WindowOverlayTest, PressesOnEmptyAreasReachTheViewAndPressesOnButtonsDoNot) {
    runJob([] { LoadDlgMgr::instance().loadFile(kStl); });
    settleOverlay();
    const QRect middle(overlay().width() / 4, overlay().height() / 3, overlay().width() / 2, overlay().height() / 3);
    const QPoint empty = middle.center();
    const struct {
        const char* name;
        QPoint from;
        Qt::MouseButton button;
        bool turns;
    } rows[] = {
        {"right drag on an empty area turns the camera", empty, Qt::RightButton, true},
        {"left drag on an empty area moves the camera", empty, Qt::LeftButton, true},
        {"left drag from the Load button", inOverlay(overlayButton("loadBtn")).center(), Qt::LeftButton, false},
        {"left drag from the Print button", inOverlay(overlayButton("printBtn")).center(), Qt::LeftButton, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        GraphMgr::instance().setHomeView();
        const QImage before = viewPicture(middle);
        // Ends far from where it began, so a press on a button is no click.
        viewDrag(row.from, row.from + QPoint(90, 60), row.button);
        const QImage after = viewPicture(middle);
        const int changed = differing(before, after);
        if (row.turns)
            EXPECT_GT(changed, middle.width() * middle.height() / 50);
        else
            EXPECT_EQ(changed, 0);
    }
    GraphMgr::instance().setHomeView();
    EXPECT_EQ(UiStateMgr::instance().uiMode(), 0) << "no button was clicked";
}

}  // namespace
