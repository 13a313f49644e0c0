#pragma once
// Commands that put models into the scene's current level or take them out. They hold the models,
// so a removed model lives as long as a command that can bring it back.
#include "Command.h"
#include "graph/Model.h"

namespace graph {

class AddCommand : public Command {
public:
    explicit AddCommand(ModelPtrs models) : models_(std::move(models)) {}
    ~AddCommand() override;
    void redo() override;
    void undo() override;

private:
    ModelPtrs models_;
};

// Emptying the scene also ends dual-extruder copy printing; undo brings the copy mode back.
class DeleteCommand : public Command {
public:
    explicit DeleteCommand(ModelPtrs models);
    ~DeleteCommand() override;
    void redo() override;
    void undo() override;

private:
    int extruderMode_;
    ModelPtrs models_;
};

class DuplicateCommand : public Command {
public:
    explicit DuplicateCommand(ModelPtrs copies) : copies_(std::move(copies)) {}
    void redo() override;
    void undo() override;

private:
    ModelPtrs copies_;
};

// Swaps models for others, such as the pieces of a cut.
class ReplaceModelCommand : public Command {
public:
    ReplaceModelCommand(ModelPtrs putIn, ModelPtrs takeOut) : in_(std::move(putIn)), out_(std::move(takeOut)) {}
    void redo() override;
    void undo() override;

private:
    ModelPtrs in_;
    ModelPtrs out_;
};

}  // namespace graph
