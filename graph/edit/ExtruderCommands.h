#pragma once
// Commands that give models an extruder and set the scene's dual-extruder mode with it
// (0 normal, 1 duplicate printing, 2 mirror printing).
#include <vector>

#include "Command.h"
#include "graph/Model.h"

namespace graph {

class ExtruderCommand : public Command {
public:
    ExtruderCommand(ModelPtrs models, int extruder, int extruderMode);
    void redo() override;
    void undo() override;

private:
    int extruder_;
    std::vector<int> oldExtruders_;
    int extruderMode_;
    int oldExtruderMode_;
    ModelPtrs models_;
};

// Every model back to its own default extruder, and single-head printing.
class ExtruderResetCommand : public Command {
public:
    explicit ExtruderResetCommand(ModelPtrs models);
    void redo() override;
    void undo() override;

private:
    std::vector<int> oldExtruders_;
    int oldExtruderMode_;
    ModelPtrs models_;
};

}  // namespace graph
