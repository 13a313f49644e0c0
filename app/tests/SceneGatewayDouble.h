/*
 * Stands in for the scene behind the file and edit jobs, so that a test can see what a job asks
 * for and choose how it ends. Loads, saves and edits meet in one private helper, which notes the
 * call, drives the callback and looks up the stored result. The quick settings append text to a
 * second list instead, and the state queries return public members that a test fills in
 * beforehand. The class empties neither list, so a test that reuses one object clears them itself.
 */
#pragma once
// A double of the scene gateway: records the calls, answers with the results the test chose per
// file (or per operation), and reports progress 0, 0, 1 through each long operation's callback.
#include <QMap>
#include <QStringList>

#include "app/SceneGateway.h"
#include "graph/ReliefParams.h"
#include "support/SupportParams.h"

class SceneGatewayDouble : public SceneGateway {
public:
    // A key without an entry gives 0, which the jobs take as success, so a test stores just the
    // failures it wants. An entry stays in force for later calls with the same key.
    QMap<QString, int> results;  // by file, or by operation name
    // An entry is the operation and its key with a space between, as in "loadModels /m/c.obj". An
    // operation that has no file repeats its own name: "saveProject saveProject".
    QStringList calls;

    QStringList projectSuffixes() const override { return {"mpj"}; }
    QStringList modelSuffixes() const override { return {"stl", "obj", "3mf"}; }
    QStringList slcSuffixes() const override { return {"slc"}; }
    QStringList gcodeSuffixes() const override { return {"gcode"}; }
    QStringList gxSuffixes() const override { return {"gx"}; }
    QStringList x3gSuffixes() const override { return {"x3g"}; }

    int loadProject(const QString& f, ProgressCallback cb, void* u) override { return call("loadProject", f, cb, u); }
    int loadModels(const QString& f, ProgressCallback cb, void* u) override { return call("loadModels", f, cb, u); }
    int loadGcode(const QString& f, ProgressCallback cb, void* u) override { return call("loadGcode", f, cb, u); }
    int saveProject(const QImage&) override { return call("saveProject", "saveProject", nullptr, nullptr); }
    int saveProjectAs(const QString& f, const QImage&) override { return call("saveProjectAs", f, nullptr, nullptr); }
    int saveModels(const QString& f) override { return call("saveModels", f, nullptr, nullptr); }
    QString projectName() const override { return "/p/current.mpj"; }
    int repairModels(const graph::ModelPtrs&, ProgressCallback cb, void* u) override {
        return call("repairModels", "repairModels", cb, u);
    }
    // The key is the flag here, not the operation name: to make a cut fail, store the result under
    // "keep" or "move".
    int cutModels(const graph::CutSnapshot&, bool keep, ProgressCallback cb, void* u) override {
        return call("cutModels", keep ? "keep" : "move", cb, u);
    }
    int generateSupports(const SupportParams&, ProgressCallback cb, void* u) override {
        return call("generateSupports", "generateSupports", cb, u);
    }
    int loadRelief(const QImage& image, const QString& f, const ReliefParams&) override {
        // The size is noted because the job lets go of the image after the run, when a test can no
        // longer ask it.
        reliefImageSize = image.size();
        return call("loadRelief", f, nullptr, nullptr);
    }
    QSize reliefImageSize;
    graph::ModelPtrs sliceModels;
    graph::ModelPtrs collectSliceModels() const override { return sliceModels; }
    int generatePickedSupports(const SupportParams&, ProgressCallback cb, void* u) override {
        return call("generatePickedSupports", "generatePickedSupports", cb, u);
    }

    QStringList sceneCalls;  // the quick settings, in order
    void setSceneMode(int m) override { sceneCalls << QString("sceneMode %1").arg(m); }
    void setEditTool(int t) override { sceneCalls << QString("editTool %1").arg(t); }
    void setFaceMarkerMode(int m) override { sceneCalls << QString("faceMarker %1").arg(m); }
    void setRenderOption(int o) override { sceneCalls << QString("render %1").arg(o); }
    void clearPickedSupports() override { sceneCalls << "clearPicked"; }
    void resetPickedSupports() override { sceneCalls << "resetPicked"; }
    void clearActiveSupport() override { sceneCalls << "clearActive"; }
    void hideHeightLine() override { sceneCalls << "hideHeightLine"; }
    void setBuildVolume(float x, float y, float z) override {
        // The floats are widened to double and printed in arg's short default form, so 220.5 is
        // noted as "220.5".
        sceneCalls << QString("buildVolume %1 %2 %3").arg(double(x)).arg(double(y)).arg(double(z));
    }
    void setExtruderDistance(float d) override { sceneCalls << QString("extruderDistance %1").arg(double(d)); }

    int supports = 0;
    int loadedSupportType = 0;
    bool modified = false;
    int totalSupportCount() const override { return supports; }
    int supportType() const override { return loadedSupportType; }
    bool isProjectModified() const override { return modified; }

private:
    // Notes the call before reporting progress, so the entry exists even while a callback runs.
    // Operations without a callback pass null and report nothing.
    int call(const QString& operation, const QString& key, ProgressCallback cb, void* user) {
        calls << operation + " " + key;
        if (cb) {
            // The second 0 lets a test see that an unchanged percentage makes no second update
            // event.
            for (const unsigned percent : {0u, 0u, 1u}) cb(percent, user);
        }
        return results.value(key, 0);
    }
};
