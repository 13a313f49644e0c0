#pragma once
// One file handed to the engine program.
#include <QString>

namespace engine {

struct ModelFile {
    enum Type { Mesh = 0, SupportMesh = 1, SliceContours = 2 };

    QString path;   // absolute path of a temporary file
    int type = Mesh;
    int extruder = 0;  // engine extruder: 0 right, 1 left
};

}  // namespace engine
