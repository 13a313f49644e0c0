#pragma once
// Helpers of the gateway tests: a fresh scene for every test, the test data files, and a log of
// the gateway's change signals that also notes any signal emitted outside the GUI thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QStringList>
#include <QThread>

#include <string>

#include "app/MsgBox.h"
#include "app/SceneTasks.h"
#include "app/UiStateMgr.h"
#include "app/tests/TaskTestKit.h"
#include "testkit/TempDir.h"
#include "ui/main/GraphMgr.h"

inline QString dataFile(const char* name) { return QStringLiteral(MONDREL_TEST_DATA "/") + name; }

// The change signals in the order they arrive, each received directly in the emitting thread.
class GatewaySignalLog : public QObject {
public:
    QStringList names;
    QStringList offGuiThread;  // signals emitted on another thread
    std::vector<graph::ModelPtrs> loaded;

    GatewaySignalLog() {
        GraphMgr* g = &GraphMgr::instance();
        watch(g, &GraphMgr::cutPosChanged, "cutPosChanged");
        watch(g, &GraphMgr::gcodeLoaded, "gcodeLoaded");
        watch(g, &GraphMgr::modelRepaired, "modelRepaired");
        watch(g, &GraphMgr::modelCntChanged, "modelCntChanged");
        watch(g, &GraphMgr::pickedModelChanged, "pickedModelChanged");
        watch(g, &GraphMgr::pickedModelMoved, "pickedModelMoved");
        watch(g, &GraphMgr::pickedModelRotated, "pickedModelRotated");
        watch(g, &GraphMgr::pickedModelScaled, "pickedModelScaled");
        watch(g, &GraphMgr::pickedSupportChanged, "pickedSupportChanged");
        watch(g, &GraphMgr::projLoaded, "projLoaded");
        watch(g, &GraphMgr::projStateUpdated, "projStateUpdated");
        watch(g, &GraphMgr::sceneUpdated, "sceneUpdated");
        watch(g, &GraphMgr::undoRedoEdit, "undoRedoEdit");
        connect(g, &GraphMgr::modelLoaded, this, [this](graph::ModelPtrs models) {
            note("modelLoaded");
            loaded.push_back(models);
        }, Qt::DirectConnection);
    }

    int count(const QString& name) const { return names.count(name); }

private:
    template <typename Signal>
    void watch(GraphMgr* g, Signal signal, const char* name) {
        connect(g, signal, this, [this, name] { note(QString::fromLatin1(name)); }, Qt::DirectConnection);
    }
    void note(const QString& name) {
        names << name;
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) offGuiThread << name;
    }
};

// Every test starts on an empty untitled project in model editing, on the first machine.
class GatewayTest : public testing::Test {
protected:
    void SetUp() override {
        UiStateMgr::instance().setUiMode(0, nullptr);
        gateway().newProj();
        QCoreApplication::processEvents();
        log = std::make_unique<GatewaySignalLog>();
    }
    void TearDown() override {
        MsgBox::stopScript();
        log.reset();
        UiStateMgr::instance().setUiMode(0, nullptr);
        gateway().newProj();
    }

    static GraphMgr& gateway() { return GraphMgr::instance(); }
    QString temp(const char* name) const { return QString::fromStdString(dir.file(name)); }

    // Loads the files through the load job; the events of the run.
    QStringList load(const QStringList& files) {
        TaskLoadFile::instance().setFiles(files);
        return recorder.run(TaskLoadFile::instance());
    }
    static QString outcome(const QStringList& events) { return events.value(events.size() - 2); }

    testkit::TempDir dir;
    TaskRecorder recorder;
    std::unique_ptr<GatewaySignalLog> log;
};
