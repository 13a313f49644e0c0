#pragma once
// Helpers of the edit panels' tests in the real window: the edit menu and its panels, models
// loaded and picked, keys and typed values as a user gives them, and the scene's answers.
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTest>

#include <functional>

#include "testkit/EventWait.h"
#include "ui/main/tests/DialogTestKit.h"
#include "OverlayTestKit.h"
#include "ui/edit/EditMenu.h"
#include "ui/main/ImgExpandBtn.h"

inline const QString kMeshData = QStringLiteral(MONDREL_TEST_DATA "/mesh/");

inline GraphMgr& gateway() { return GraphMgr::instance(); }
inline EditMenu& editMenu() { return *overlayPart<EditMenu>(); }
inline ImgExpandBtn* menuButton(EditMenu::Button which) { return editMenu().button(which); }
inline EditDlg* panel(EditMenu::Button which) { return editMenu().panel(which); }

// Runs the event loop until the condition holds (false after a minute: a broken test, not a slow one).
inline bool waitFor(const std::function<bool()>& condition) {
    QElapsedTimer guard;
    guard.start();
    while (!condition() && !guard.hasExpired(60000)) testkit::awaitEvents(20);
    return condition();
}

// A plain letter as the user types it into the window; the button's shortcut clicks it a moment
// later (an animated click), which this waits for.
inline void pressKey(char key) {
    QApplication::setActiveWindow(&window());
    int clicks = 0;
    for (int i = 0; i < EditMenu::ButtonCount; ++i)
        QObject::connect(menuButton(EditMenu::Button(i)), &QAbstractButton::clicked, &window(), [&clicks] { ++clicks; });
    QTest::keyClick(&window(), key);
    waitFor([&] { return clicks > 0; });
    for (int i = 0; i < EditMenu::ButtonCount; ++i)
        QObject::disconnect(menuButton(EditMenu::Button(i)), &QAbstractButton::clicked, &window(), nullptr);
    settleOverlay();
}

// A click inside the button's hit square.
inline void clickButton(EditMenu::Button which) {
    QTest::mouseClick(menuButton(which), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    settleOverlay();
}

// Loads the model (placed by the automatic layout unless told otherwise), picks everything and
// starts the undo history afresh, so that each test counts its own steps.
inline void loadPicked(const QString& file, bool autoLayout = true) {
    ConfigMgr::instance().general.autoLayout = autoLayout;
    runJob([&] { LoadDlgMgr::instance().loadFile(file); });
    MsgBox::script({});
    gateway().pickAll();
    gateway().clearUndo();
    settleOverlay();
}

// A point of the view's viewport where the model under it would be picked (the view's origin is
// at its bottom left); the null point when no model shows.
inline QPoint pointOnModel() {
    QWidget* viewport = window().view().viewport();
    for (int y = viewport->height() / 2; y < viewport->height(); y += 8)
        for (int dx = 0; dx < viewport->width() / 2; dx += 8)
            for (const int x : {viewport->width() / 2 + dx, viewport->width() / 2 - dx})
                if (gateway().pickModel(x, viewport->height() - y, true)) return QPoint(x, y);
    return QPoint();
}

// The field of the panel by its name, set as a user types it: selected, typed, Enter.
template <class Field = QDoubleSpinBox>
Field* field(EditMenu::Button which, const char* name) {
    auto* found = panel(which)->findChild<Field*>(QLatin1String(name));
    if (!found) ADD_FAILURE() << "no field " << name;
    return found;
}

inline void typeInto(QDoubleSpinBox* spin, double value) {
    QApplication::setActiveWindow(&window());
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, QString::number(value, 'f', spin->decimals()));
    QTest::keyClick(spin, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// The panel's button with that caption.
inline QPushButton* panelButton(EditMenu::Button which, const QString& caption) {
    for (QPushButton* button : panel(which)->findChildren<QPushButton*>())
        if (button->text() == caption) return button;
    ADD_FAILURE() << "no button " << caption.toStdString();
    return nullptr;
}

struct Box {
    float position[3];  // centre x, y and bottom z
    float size[3];
};
inline Box pickedBox() {
    Box box{};
    gateway().pickedPosition(&box.position[0], &box.position[1], &box.position[2]);
    gateway().pickedSize(&box.size[0], &box.size[1], &box.size[2]);
    return box;
}

inline void expectSameBox(const Box& a, const Box& b, float tolerance = 1e-3f) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(a.position[i], b.position[i], tolerance) << "position " << "xyz"[i];
        EXPECT_NEAR(a.size[i], b.size[i], tolerance) << "size " << "xyz"[i];
    }
}

// Opens the panel of the button as a user does: a click selects, the next opens.
inline void openPanel(EditMenu::Button which) {
    if (!menuButton(which)->isChecked()) clickButton(which);
    if (!panel(which)->isVisible()) clickButton(which);
}

// Closes whatever panel is open and checks View, as a fresh window has it.
inline void resetMenu() {
    for (int i = 0; i < EditMenu::ButtonCount; ++i) {
        EditDlg* open = panel(EditMenu::Button(i));
        if (open->isVisible()) open->accept();
    }
    menuButton(EditMenu::View)->setChecked(true);
    UiStateMgr::instance().setModelEditMode(5, nullptr);
    settleOverlay();
}

class EditPanelTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        resetMenu();
    }
    void TearDown() override {
        resetMenu();
        WindowTest::TearDown();
    }
};
