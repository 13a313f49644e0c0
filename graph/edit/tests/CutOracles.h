#pragma once
// Independent programs that judge the plane cut: OpenSCAD makes the closed solids, admesh checks
// the halves (edges each shared by exactly two facets in opposite directions, and the volume).
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <sstream>
#include <string>

#include "mesh/MeshIo.h"
#include "testkit/TempDir.h"

namespace graph_test {

// Runs a program with its arguments (no shell) and returns its standard output; empty on failure.
inline std::string runProgram(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted(30000) || !p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput().toStdString();
}

// The solid OpenSCAD makes from the source, loaded as the model manager loads it.
inline tvmesh::MeshPtr openscadSolid(const testkit::TempDir& dir, const std::string& name, const std::string& source) {
    const std::string scad = dir.file(name + ".scad"), stl = dir.file(name + ".stl");
    testkit::writeFile(scad, source);
    runProgram("openscad", {"-o", QString::fromStdString(stl), QString::fromStdString(scad)});
    return tvmesh::loadMesh(stl);
}

// What admesh finds before it repairs anything, and the volume it measures.
struct AdmeshReport {
    int facets = -1;
    int disconnectedFacets = -1;  // facets with at least one edge no other facet shares
    int degenerateFacets = -1;
    int backwardsEdges = -1;
    int edgesFixed = -1;
    int facetsAdded = -1;
    double volume = 0;
};

inline AdmeshReport admeshCheck(const std::string& stlPath) {
    AdmeshReport r;
    std::istringstream out(runProgram("admesh", {QString::fromStdString(stlPath)}));
    for (std::string line; std::getline(out, line);) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::istringstream value(line.substr(colon + 1));
        const std::string key = line.substr(0, colon);
        auto has = [&key](const char* k) { return key.find(k) != std::string::npos; };
        if (has("Number of facets")) value >> r.facets;
        else if (has("Total disconnected facets")) value >> r.disconnectedFacets;
        else if (has("Degenerate facets")) value >> r.degenerateFacets;
        else if (has("Backwards edges")) value >> r.backwardsEdges;
        else if (has("Edges fixed")) value >> r.edgesFixed;
        else if (has("Facets added")) value >> r.facetsAdded;
        // "Number of parts : 1        Volume   :  799.090454": the volume follows the last colon.
        if (line.find("Volume") != std::string::npos) std::istringstream(line.substr(line.rfind(':') + 1)) >> r.volume;
    }
    return r;
}

inline AdmeshReport admeshCheck(const testkit::TempDir& dir, const std::string& name, const tvmesh::MeshPtr& mesh) {
    const std::string path = dir.file(name + ".stl");
    if (tvmesh::saveMesh(path, {tvmesh::MeshInstance{mesh, tvmesh::Mat4::IDENTITY}}, true) != 0) {
        ADD_FAILURE() << "cannot write " << path;
        return {};
    }
    return admeshCheck(path);
}

}  // namespace graph_test
