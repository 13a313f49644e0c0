#pragma once
// The content of one read project file on its way to the scene: the level stack with its scaffold
// slabs and columns and the models standing on each level (with their supports), and the scene's
// extruder mode. It is read on the task thread and travels to the GUI thread in a queued signal.
#include <QMetaType>

#include <cstdint>
#include <memory>
#include <vector>

#include "graph/ScaffoldLevel.h"

namespace graph {

struct Project {
    std::vector<ScaffoldLevel> levels;
    int32_t extruderMode = 0;  // only the newest files store one
};

using ProjectPtr = std::shared_ptr<Project>;

}  // namespace graph

Q_DECLARE_METATYPE(graph::ProjectPtr)
