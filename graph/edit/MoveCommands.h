#pragma once
// Commands that move models by fixed offsets, supports included. The Position commands fix their
// offset from the models' joint box (supports included) when they are built, so every redo moves
// by the same amount.
#include <vector>

#include "Command.h"
#include "Layout.h"
#include "graph/Model.h"

namespace graph {

class MoveCommand : public Command {
public:
    MoveCommand(ModelPtrs models, const tvmesh::Vec3& offset) : models_(std::move(models)), offset_(offset) {}
    void redo() override;
    void undo() override;
    const tvmesh::Vec3& offset() const { return offset_; }
    // The edit tool drags a move: it undoes, sets the new offset and redoes.
    void setOffset(const tvmesh::Vec3& offset) { offset_ = offset; }
    const ModelPtrs& models() const { return models_; }

private:
    ModelPtrs models_;
    tvmesh::Vec3 offset_;
};

// Box centre to the plate centre in x and y.
class PositionCenterCommand : public MoveCommand {
public:
    explicit PositionCenterCommand(ModelPtrs models);
};

// Lowest point onto the plate.
class PositionPlatformCommand : public MoveCommand {
public:
    explicit PositionPlatformCommand(ModelPtrs models);
};

class PositionCenterAndPlatformCommand : public MoveCommand {
public:
    explicit PositionCenterAndPlatformCommand(ModelPtrs models);
};

// Every model back to position 0; undo restores each one's position.
class PositionResetCommand : public Command {
public:
    explicit PositionResetCommand(ModelPtrs models);
    void redo() override;
    void undo() override;

private:
    ModelPtrs models_;
    std::vector<tvmesh::Vec3> positions_;
};

// The automatic layout of the models, computed once when the command is built.
class ModelLayoutCommand : public Command {
public:
    ModelLayoutCommand(ModelPtrs models, float width, float depth, int mode, float spacing);
    void redo() override;
    void undo() override;
    const std::vector<tvmesh::Vec3>& offsets() const { return offsets_; }

private:
    void moveAll(float sign);

    int mode_;
    std::vector<tvmesh::Vec3> offsets_;
    ModelPtrs models_;
};

}  // namespace graph
