#pragma once
// Helpers of the 3D view's tests: the one shown view, pictures of it read back from its OpenGL
// frame buffer, mouse input sent to its viewport as the window system delivers it, and a fixture
// that starts every test on an empty plate in model editing with the home camera.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGLWidget>
#include <QImage>
#include <QMouseEvent>

#include <climits>
#include <cmath>
#include <cstdlib>

#include "app/ConfigMgr.h"
#include "app/MsgBox.h"
#include "app/SceneTasks.h"
#include "app/UiStateMgr.h"
#include "app/tests/TaskTestKit.h"
#include "ui/main/GraphMgr.h"
#include "ui/main/GraphicsView.h"

constexpr int kViewWidth = 480;
constexpr int kViewHeight = 360;

// The view of the test program, shown for the whole run.
extern GraphicsView* testView;

inline QString viewDataFile(const char* name) { return QStringLiteral(MONDREL_TEST_DATA "/") + name; }

// --- pictures ---

// A fresh frame: the view is painted now and its frame buffer read back (the widget grab of an
// OpenGL viewport would read nothing).
inline QImage viewFrame() {
    QCoreApplication::processEvents();
    // Painted twice: whether the swap copies or exchanges the buffers, the one read back then
    // holds the current scene.
    testView->viewport()->repaint();
    testView->viewport()->repaint();
    return testView->glWidget()->grabFrameBuffer().convertToFormat(QImage::Format_RGB32);
}

// Whether two colours differ in some channel by more than the tolerance (rasterisation of edges may
// vary a little between two frames of the same scene).
inline bool colourDiffers(QRgb a, QRgb b, int tolerance = 24) {
    return std::abs(qRed(a) - qRed(b)) > tolerance || std::abs(qGreen(a) - qGreen(b)) > tolerance ||
           std::abs(qBlue(a) - qBlue(b)) > tolerance;
}

inline int differingPixels(const QImage& a, const QImage& b, int tolerance = 24) {
    if (a.size() != b.size()) return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) count += colourDiffers(a.pixel(x, y), b.pixel(x, y), tolerance);
    return count;
}

// Loosely the same picture: at most one pixel in a thousand differs.
inline bool samePicture(const QImage& a, const QImage& b) {
    return differingPixels(a, b) <= a.width() * a.height() / 1000;
}

// The bounding rectangle of the pixels that differ.
inline QRect changedRegion(const QImage& a, const QImage& b, int tolerance = 24) {
    QRect region;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (colourDiffers(a.pixel(x, y), b.pixel(x, y), tolerance)) region |= QRect(x, y, 1, 1);
    return region;
}

// Of the pixels that differ together with their eight neighbours (inside a shape, not on its
// edge), the one nearest to the middle of their region; a null point when there is none.
inline QPoint centralChangedPixel(const QImage& a, const QImage& b) {
    const QRect region = changedRegion(a, b).adjusted(1, 1, -1, -1);
    const auto inside = [&a, &b](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (!colourDiffers(a.pixel(x + dx, y + dy), b.pixel(x + dx, y + dy))) return false;
        return true;
    };
    QPoint best;
    int bestDistance = INT_MAX;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const int d = (QPoint(x, y) - region.center()).manhattanLength();
            if (d < bestDistance && inside(x, y)) bestDistance = d, best = QPoint(x, y);
        }
    return best;
}

// --- scene state ---

struct SceneBox {
    float min[3] = {0, 0, 0};
    float max[3] = {0, 0, 0};
    bool operator==(const SceneBox& o) const {
        for (int i = 0; i < 3; ++i)
            if (std::fabs(min[i] - o.min[i]) > 1e-3f || std::fabs(max[i] - o.max[i]) > 1e-3f) return false;
        return true;
    }
};

inline SceneBox sceneBox() {
    SceneBox box;
    GraphMgr::instance().sceneBoundingBox(box.min, box.max, true);
    return box;
}

// Undoes everything; how many steps there were.
inline int undoAll() {
    int steps = 0;
    while (GraphMgr::instance().canUndo() && steps < 10 && GraphMgr::instance().undoEdit()) ++steps;
    return steps;
}

// --- mouse input, in viewport pixels ---

inline void sendMouse(QEvent::Type type, const QPoint& pos, Qt::MouseButton button, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers) {
    QWidget* viewport = testView->viewport();
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button, buttons, modifiers);
    QApplication::sendEvent(viewport, &event);
}

inline void mousePress(const QPoint& pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    sendMouse(QEvent::MouseButtonPress, pos, button, button, modifiers);
}
inline void mouseMove(const QPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    sendMouse(QEvent::MouseMove, pos, Qt::NoButton, buttons, modifiers);
}
inline void mouseRelease(const QPoint& pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    sendMouse(QEvent::MouseButtonRelease, pos, button, Qt::NoButton, modifiers);
}
inline void mouseClick(const QPoint& pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    mousePress(pos, Qt::LeftButton, modifiers);
    mouseRelease(pos, Qt::LeftButton, modifiers);
}
// As the window system sends a double click: press, release, double click, release.
inline void mouseDoubleClick(const QPoint& pos) {
    mouseClick(pos);
    sendMouse(QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    mouseRelease(pos, Qt::LeftButton);
}
// Press, the given number of even steps, release at the end point.
inline void mouseDrag(const QPoint& from, const QPoint& to, Qt::MouseButton button,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier, int steps = 4) {
    mousePress(from, button, modifiers);
    for (int i = 1; i <= steps; ++i) mouseMove(from + (to - from) * i / steps, button, modifiers);
    mouseRelease(to, button, modifiers);
}

// View point (origin bottom left) of a viewport pixel.
inline QPoint viewPointOf(const QPoint& pos) { return QPoint(pos.x(), testView->viewport()->height() - pos.y()); }

// Every test starts on an empty untitled project in model editing with no panel open, the home
// camera, default support settings and message boxes answered by script.
class ViewTest : public testing::Test {
protected:
    void SetUp() override {
        MsgBox::script({});
        resetUiState();
        ConfigMgr::instance().support = SupportSettings();
        ConfigMgr::instance().general.autoLayout = false;
        GraphMgr& g = graph();
        g.newProj();
        g.clearUndo();
        g.setHomeView();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        MsgBox::stopScript();
        resetUiState();
        graph().newProj();
        graph().clearUndo();
        graph().setHomeView();
        QCoreApplication::processEvents();
    }

    static GraphMgr& graph() { return GraphMgr::instance(); }

    // The camera's navigation reads the depth of the frame last drawn: a reference for a gesture
    // starts, as the gesture did, from a drawn home view.
    static QImage homeFrame() {
        graph().setHomeView();
        return viewFrame();
    }

    static void resetUiState() {
        UiStateMgr& ui = UiStateMgr::instance();
        ui.setUiMode(0, nullptr);
        ui.setModelEditMode(5, nullptr);
        ui.setModelRotateMode(0, nullptr);
        ui.setModelCutMode(0, nullptr);
        ui.setSupportEditMode(0, nullptr);
    }

    // Loads the model file through the load job, centres it on the plate and drops it onto the
    // platform, unpicked and with no undo history; notes where it is drawn.
    void loadModel(const char* name = "mesh/openscad-cube.stl") {
        emptyFrame = viewFrame();
        TaskLoadFile::instance().setFiles({viewDataFile(name)});
        TaskRecorder recorder;
        const QStringList events = recorder.run(TaskLoadFile::instance());
        ASSERT_EQ("finished", events.value(events.size() - 2));
        QCoreApplication::processEvents();
        GraphMgr& g = graph();
        ASSERT_EQ(1, g.modelCount());
        g.pickAll();
        graph::ModelPtrs models;
        g.pickedModels(models);
        g.centerAndDropModels(models);
        g.clearPicked();
        g.clearUndo();
        modelFrame = viewFrame();
        modelRect = changedRegion(emptyFrame, modelFrame);
        ASSERT_FALSE(modelRect.isEmpty());
        modelCentre = centralChangedPixel(emptyFrame, modelFrame);
    }

    QImage emptyFrame;
    QImage modelFrame;
    QRect modelRect;  // viewport pixels where the model is drawn
    QPoint modelCentre;  // a pixel of the model near the middle of its picture
};
