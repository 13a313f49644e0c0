#pragma once
// Helpers of the preview tools' tests in the real window: the parts by type, files sliced by our
// engine at test time, and pictures of the 3D view.
#include <QDir>
#include <QLineEdit>
#include <QSlider>

#include "app/TaskSlice.h"
#include "engine/SliceJob.h"
#include "engine/SliceParams.h"
#include "testkit/TempDir.h"
#include "ui/main/tests/window/OverlayTestKit.h"

namespace previewtest {

inline const QString kData = QStringLiteral(MONDREL_TEST_DATA);

// Loads the files as the file menu would and waits for the load job.
inline void load(const QStringList& files) {
    runJob([&] { LoadDlgMgr::instance().loadFile(files); });
    settleOverlay();
}

// The plate as it is now sliced by our engine into output (".gx" or ".x3g"), with the variable
// layer heights given (height mm, percent); false when the job did not finish.
inline bool sliceTo(const QString& output, const testkit::TempDir& dir, const PairList& gradualHeights = {}) {
    SliceJob job;
    defaultSliceParams(job.params);
    job.enginePath = QStringLiteral(TVSLICER_PATH);
    job.configPath = QStringLiteral(MONDREL_ENGINE_DATA_DIR "/default-fdm.cfg");
    job.tempDir = QString::fromStdString((dir.path() / "work").string());
    job.sizeX = job.sizeY = job.sizeZ = 200;
    job.x3gOutput = output.endsWith(QLatin1String(".x3g"));
    job.gradualHeights = gradualHeights;
    QDir().mkpath(job.tempDir);
    QImage thumbnail(80, 60, QImage::Format_RGB32);
    thumbnail.fill(Qt::darkGray);
    TaskSlice::instance().setJob(job, output, &thumbnail);
    const QStringList events = runJob([] { TaskMgr::instance().addTask(&TaskSlice::instance()); });
    return events.value(events.size() - 2) == QLatin1String("finished");
}

// The view's picture without the overlay's panels over it.
inline QImage viewShot() {
    settleOverlay();
    GraphicsView& view = window().view();
    view.viewport()->repaint();
    QCoreApplication::processEvents();
    return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// How many pixels differ clearly between two pictures of the same size.
inline int changedPixels(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) count += !nearColour(a.pixel(x, y), b.pixel(x, y), 24);
    return count;
}

// Types into a line edit and presses Enter, as a user would.
inline void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    QCoreApplication::processEvents();
}

}  // namespace previewtest
