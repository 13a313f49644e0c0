// The view itself: what a load and an empty plate look like, files dropped from the desktop, the
// wheel and the two-finger pinch, each through the events the window system would deliver.
#include <gtest/gtest.h>

#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTouchEvent>
#include <QUrl>
#include <QWheelEvent>

#include <memory>

#include "ViewTestKit.h"
#include "ui/main/GraphicsScene.h"
#include "ui/main/LoadDlgMgr.h"

namespace {

class GraphicsViewTest : public ViewTest {};

// --- pictures ---

TEST_F(GraphicsViewTest, ALoadedModelIsDrawnAndAnEmptyPlateShowsNone) {
    const QImage empty = viewFrame();
    loadModel();
    EXPECT_GT(differingPixels(empty, modelFrame), 100);
    EXPECT_TRUE(QRect(0, 0, kViewWidth, kViewHeight).contains(modelRect));
    graph().newProj();
    EXPECT_TRUE(samePicture(empty, viewFrame()));
}

// A paint that no change of the scene asked for (an overlay widget's, a dialog's uncovering) shows
// the frame kept from the last drawing; the gateway's notice of a change draws the scene anew.
TEST_F(GraphicsViewTest, OnlyAChangeOfTheSceneDrawsItAnew) {
    loadModel();
    graph().pickAll();
    graph::ModelPtrs models;
    graph().pickedModels(models);
    graph().clearPicked();
    const QImage picked = viewFrame();
    ASSERT_EQ(1u, models.size());
    // Moved behind the gateway's back: nothing tells the view.
    models.front()->translate(tvmesh::Vec3(30, 0, 0), true);
    EXPECT_TRUE(samePicture(picked, viewFrame())) << "a paint without a change shows the kept frame";
    emit graph().sceneUpdated();
    EXPECT_GT(differingPixels(picked, viewFrame()), 100) << "the notice of a change draws the moved model";
    models.front()->translate(tvmesh::Vec3(-30, 0, 0), true);
    emit graph().sceneUpdated();
    EXPECT_TRUE(samePicture(picked, viewFrame()));
}

TEST_F(GraphicsViewTest, TheSceneRectangleIsTheViewsPixelSize) {
    EXPECT_EQ(QRectF(0, 0, kViewWidth, kViewHeight), testView->sceneRect());
    EXPECT_EQ(testView->size(), testView->viewport()->size());
}

// --- drag and drop ---

struct Dropped {
    bool accepted = false;
    QStringList events;  // of the load job that the drop started
    int models = 0;
};

Dropped dropOnView(const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    QWidget* viewport = testView->viewport();
    const QPoint at(kViewWidth / 2, kViewHeight / 2);
    Dropped result;
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QApplication::sendEvent(viewport, &enter);
    result.accepted = enter.isAccepted();
    QDragMoveEvent move(at + QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    move.ignore();
    QApplication::sendEvent(viewport, &move);
    EXPECT_EQ(result.accepted, move.isAccepted());
    TaskRecorder recorder;
    QDropEvent drop(at + QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    // A job is busy from its submission on, so one that was started is waited for.
    if (result.accepted || TaskMgr::instance().isBusy()) recorder.waitStoped();
    QCoreApplication::processEvents();
    result.events = recorder.events;
    result.models = GraphMgr::instance().modelCount();
    return result;
}

TEST_F(GraphicsViewTest, DropsTakeLocalFilesThatTheModeCanLoad) {
    const QUrl cube = QUrl::fromLocalFile(viewDataFile("mesh/openscad-cube.stl"));
    const QUrl sphere = QUrl::fromLocalFile(viewDataFile("mesh/openscad-sphere.stl"));
    const QUrl text = QUrl::fromLocalFile(QStringLiteral(MONDREL_SOURCE_DIR "/README.md"));
    const QUrl web(QStringLiteral("https://example.com/model.stl"));
    struct Row {
        const char* name;
        int uiMode;
        QList<QUrl> urls;
        bool accepted;
        int models;
    };
    const Row rows[] = {
        {"one model file", 0, {cube}, true, 1},
        {"two model files", 0, {cube, sphere}, true, 2},
        {"a model file beside a web address", 0, {web, cube}, true, 1},
        {"a web address only", 0, {web}, false, 0},
        {"an unknown suffix", 0, {text}, false, 0},
        {"no URL at all", 0, {}, false, 0},
        {"a model file while supports are edited", 2, {cube}, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UiStateMgr::instance().setUiMode(row.uiMode, nullptr);
        const Dropped dropped = dropOnView(row.urls);
        EXPECT_EQ(row.accepted, dropped.accepted);
        EXPECT_EQ(row.models, dropped.models);
        if (row.accepted) {
            EXPECT_EQ("finished", dropped.events.value(dropped.events.size() - 2));
        } else {
            EXPECT_TRUE(dropped.events.isEmpty()) << dropped.events.join(", ").toStdString();
        }
        UiStateMgr::instance().setUiMode(0, nullptr);
        graph().newProj();
    }
}

// --- wheel ---

// Sends one wheel turn at the view's centre; whether the view took it.
bool turnWheel(const QPoint& angleDelta) {
    const QPointF at(kViewWidth / 2, kViewHeight / 2);
    QWheelEvent wheel(at, testView->viewport()->mapToGlobal(at.toPoint()), QPoint(), angleDelta, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    wheel.ignore();
    QApplication::sendEvent(testView->viewport(), &wheel);
    return wheel.isAccepted();
}

TEST_F(GraphicsViewTest, TheWheelZoomsByTenPercentPerNotchAtTheCursor) {
    loadModel();
    const QPoint centre = viewPointOf(QPoint(kViewWidth / 2, kViewHeight / 2));
    struct Row {
        const char* name;
        int delta;
        float factor;  // the zoom the same turn must make
    };
    const Row rows[] = {
        {"one notch forward", 120, 1.1f},
        {"two notches back", -240, 1.0f / 1.21f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QImage home = homeFrame();
        EXPECT_TRUE(turnWheel(QPoint(0, row.delta)));
        const QImage turned = viewFrame();
        EXPECT_FALSE(samePicture(home, turned));
        homeFrame();
        graph().zoomViewAt(centre.x(), centre.y(), row.factor);
        EXPECT_TRUE(samePicture(turned, viewFrame()));
        // A factor a notch away looks different.
        homeFrame();
        graph().zoomViewAt(centre.x(), centre.y(), row.factor * 1.1f);
        EXPECT_FALSE(samePicture(turned, viewFrame()));
    }
}

TEST_F(GraphicsViewTest, AHorizontalWheelIsTakenButDoesNotZoom) {
    loadModel();
    const QImage home = viewFrame();
    EXPECT_TRUE(turnWheel(QPoint(120, 0)));
    EXPECT_TRUE(samePicture(home, viewFrame()));
}

// --- touch ---

struct Finger {
    QPointF now, last;
};

// One touch update with the given fingers; counts the touch events that reached the scene.
class TouchCounter : public QObject {
public:
    int touches = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::TouchBegin || event->type() == QEvent::TouchUpdate ||
            event->type() == QEvent::TouchEnd)
            ++touches;
        return false;
    }
};

void touch(QEvent::Type type, const std::vector<Finger>& fingers) {
    static QTouchDevice* device = QTest::createTouchDevice();
    QList<QTouchEvent::TouchPoint> points;
    int id = 0;
    for (const Finger& f : fingers) {
        QTouchEvent::TouchPoint point(id++);
        point.setState(type == QEvent::TouchBegin ? Qt::TouchPointPressed : Qt::TouchPointMoved);
        point.setPos(f.now);
        point.setLastPos(f.last);
        point.setScreenPos(testView->viewport()->mapToGlobal(f.now.toPoint()));
        points << point;
    }
    QTouchEvent event(type, device, Qt::NoModifier,
                      type == QEvent::TouchBegin ? Qt::TouchPointPressed : Qt::TouchPointMoved, points);
    QApplication::sendEvent(testView->viewport(), &event);
}

TEST_F(GraphicsViewTest, TwoFingersZoomByTheRatioOfTheirDistances) {
    loadModel();
    const QImage home = viewFrame();
    // Fingers moving apart from 100 to 150 pixels.
    touch(QEvent::TouchBegin, {{{100, 100}, {100, 100}}, {{200, 100}, {200, 100}}});
    touch(QEvent::TouchUpdate, {{{75, 100}, {100, 100}}, {{225, 100}, {200, 100}}});
    const QImage pinched = viewFrame();
    EXPECT_FALSE(samePicture(home, pinched));
    homeFrame();
    graph().zoomView(1.5f);
    EXPECT_TRUE(samePicture(pinched, viewFrame()));
}

TEST_F(GraphicsViewTest, FingersThatStartedOnOneSpotDoNotZoom) {
    loadModel();
    const QImage home = viewFrame();
    struct Row {
        const char* name;
        std::vector<Finger> fingers;
    };
    const Row rows[] = {
        {"both last on one spot", {{{75, 100}, {150, 100}}, {{225, 100}, {150, 100}}}},
        {"all on one spot", {{{150, 100}, {150, 100}}, {{150, 100}, {150, 100}}}},
        {"both now on one spot", {{{150, 100}, {100, 100}}, {{150, 100}, {200, 100}}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        touch(QEvent::TouchUpdate, row.fingers);
        EXPECT_TRUE(samePicture(home, viewFrame()));
    }
    // The camera took no undefined value: a wheel turn still zooms as it should.
    const QPoint centre = viewPointOf(QPoint(kViewWidth / 2, kViewHeight / 2));
    turnWheel(QPoint(0, 120));
    const QImage turned = viewFrame();
    homeFrame();
    graph().zoomViewAt(centre.x(), centre.y(), 1.1f);
    EXPECT_TRUE(samePicture(turned, viewFrame()));
}

TEST_F(GraphicsViewTest, OneFingerGoesOnToTheSceneAndDoesNotZoom) {
    loadModel();
    const QImage home = viewFrame();
    TouchCounter counter;
    testView->scene()->installEventFilter(&counter);
    touch(QEvent::TouchBegin, {{{100, 100}, {100, 100}}});
    EXPECT_EQ(1, counter.touches);
    EXPECT_TRUE(samePicture(home, viewFrame()));
    // Two fingers are the view's own: nothing reaches the scene.
    touch(QEvent::TouchBegin, {{{100, 100}, {100, 100}}, {{200, 100}, {200, 100}}});
    touch(QEvent::TouchUpdate, {{{75, 100}, {100, 100}}, {{225, 100}, {200, 100}}});
    EXPECT_EQ(1, counter.touches);
    testView->scene()->removeEventFilter(&counter);
}

}  // namespace
