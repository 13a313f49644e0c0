#pragma once
// Helpers of the overlay layer's tests in the real window: its parts by name, its layout settled,
// pictures of the window as the screen shows it, and a job that runs until the test lets it end.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QScreen>

#include <cstdlib>

#include "WindowTestKit.h"
#include "app/TaskMgr.h"
#include "app/UiTextTable.h"
#include "app/WaitFlag.h"
#include "testkit/EventWait.h"
#include "ui/main/ImgPushBtn.h"
#include "ui/main/OverlayMenu.h"
#include "ui/main/StatusBar.h"

inline OverlayMenu& overlay() { return window().overlayMenu(); }

// The parts of the layer join it when an arrangement first takes them: one that no arrangement
// has shown yet is not found (null) and counts as hidden.

// A button of the layer by its name ("loadBtn").
inline ImgPushBtn* findOverlayButton(const char* name) {
    return static_cast<ImgPushBtn*>(overlay().findChild<QAbstractButton*>(QLatin1String(name)));
}

// The same for a button that must be there.
inline ImgPushBtn* overlayButton(const char* name) {
    ImgPushBtn* button = findOverlayButton(name);
    if (!button) ADD_FAILURE() << "no button " << name;
    return button;
}

// The caption of a button: the layer's own label with that text.
inline QLabel* findOverlayCaption(int textId) {
    for (QLabel* label : overlay().findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (label->text() == UiTextTable::text(textId)) return label;
    return nullptr;
}

template <class T>
T* overlayPart() {
    T* part = overlay().findChild<T*>();
    if (!part) ADD_FAILURE() << "no part " << T::staticMetaObject.className();
    return part;
}

inline bool isShown(const QWidget* widget) { return widget && widget->isVisible(); }

template <class T>
bool partShown() {
    return isShown(overlay().findChild<T*>());
}

inline QString stripText() { return overlayPart<StatusBar>()->text(); }
inline QProgressBar* stripBar() { return overlayPart<StatusBar>()->findChild<QProgressBar*>(); }

// The layer laid out for what was last asked of it.
inline void settleOverlay() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    overlay().layout()->activate();
    QCoreApplication::processEvents();
}

// Where a rectangle of the layer lies in the window.
inline QRect inWindow(const QRect& overlayRect) {
    GraphicsView& view = window().view();
    const QPoint topLeft = view.viewport()->mapTo(&window(), view.mapFromScene(overlayRect.topLeft()));
    return QRect(topLeft, overlayRect.size());
}

inline QRect inOverlay(const QWidget* widget) { return QRect(widget->mapTo(&overlay(), QPoint()), widget->size()); }

// The part of the window that lies on the screen (the window of the largest font size level is
// larger than the test's screen).
inline QRect onScreen() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return QRect(window().mapFromGlobal(screen.topLeft()), screen.size()) & window().rect();
}

// The window as the screen shows it now, the 3D picture and the layer over it together.
inline QImage windowShot() {
    settleOverlay();
    window().view().viewport()->repaint();
    window().view().viewport()->repaint();
    QCoreApplication::processEvents();
    return QGuiApplication::primaryScreen()->grabWindow(window().winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

inline bool nearColour(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The share (0 to 1) of the picture's opaque pixels that the shot shows at that place of the
// window, scaled to the rectangle as the buttons draw it.
inline double pictureMatch(const QImage& shot, const QRect& where, const QString& picture) {
    const QImage expected = QImage(picture).scaled(where.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    int same = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb want = expected.pixel(x, y);
            const QPoint at = where.topLeft() + QPoint(x, y);
            if (qAlpha(want) != 255 || !shot.rect().contains(at)) continue;
            ++opaque;
            same += nearColour(shot.pixel(at), want, 40);
        }
    return opaque ? double(same) / opaque : 0.0;
}

// How many pixels of the rectangle are dark in the shot but not in the reference: text drawn there.
inline int newDarkPixels(const QImage& shot, const QImage& reference, const QRect& where) {
    const auto dark = [](QRgb c) { return qGray(c) < 110; };
    int count = 0;
    const QRect inside = where & shot.rect() & reference.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += dark(shot.pixel(x, y)) && !dark(reference.pixel(x, y));
    return count;
}

// A job that runs until release() or the end of the object; the test sees the window while busy.
class HeldJob {
public:
    HeldJob() {
        job.body = [this](TestJob&) { release_.waitSet(-1); };
    }
    ~HeldJob() { release(); }
    // Submits the job and waits until the window has seen it start.
    bool start() {
        if (!TaskMgr::instance().addTask(&job)) return false;
        started_ = true;
        QElapsedTimer guard;  // only keeps a broken test from hanging
        guard.start();
        while (!recorder.events.contains(QStringLiteral("started")) && !guard.hasExpired(60000))
            testkit::awaitEvents(50);
        return recorder.events.contains(QStringLiteral("started"));
    }
    void release() {
        release_.set(true);
        if (started_ && !released_) recorder.waitStoped();
        released_ = true;
    }

    TestJob job;
    TaskRecorder recorder;

private:
    WaitFlag release_{false};
    bool started_ = false;
    bool released_ = false;
};
