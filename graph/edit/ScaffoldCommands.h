#pragma once
// The undoable changes of scaffold editing: whole levels added, removed or replaced, a level's
// plane and columns added or removed, and the columns' height changed. They hold the levels,
// planes and columns that they can bring back.
#include <vector>

#include "Command.h"
#include "graph/ScaffoldLevel.h"

namespace graph {

// Appends the level as the new current level; undo removes the last level.
class ScaffoldAddCommand : public Command {
public:
    explicit ScaffoldAddCommand(ScaffoldLevel level) : level_(std::move(level)) {}
    void redo() override;
    void undo() override;

private:
    ScaffoldLevel level_;
};

// Removes the level at an index (negative: the last) and keeps it for undo.
class ScaffoldRemoveCommand : public Command {
public:
    explicit ScaffoldRemoveCommand(int index) : index_(index) {}
    void redo() override;
    void undo() override;

private:
    int index_;
    ScaffoldLevel removed_;
};

// The whole level stack before and after a scaffold edit.
class ScaffoldUpdateCommand : public Command {
public:
    void setBefore(const std::vector<ScaffoldLevel>& levels) { before_ = levels; }
    void setAfter(const std::vector<ScaffoldLevel>& levels) { after_ = levels; }
    const std::vector<ScaffoldLevel>& before() const { return before_; }
    void redo() override;
    void undo() override;

private:
    std::vector<ScaffoldLevel> after_;
    std::vector<ScaffoldLevel> before_;
};

// A new plane for the current level (the previous one comes back on undo), or one new column.
class ScaffoldInfoAddCommand : public Command {
public:
    explicit ScaffoldInfoAddCommand(ScaffoldPlanePtr plane);
    explicit ScaffoldInfoAddCommand(ScaffoldSupportPtr column) : columns_{std::move(column)} {}
    void redo() override;
    void undo() override;

private:
    ScaffoldPlanePtr plane_;
    ScaffoldPlanePtr previous_;
    std::vector<ScaffoldSupportPtr> columns_;
};

// Takes the current level's plane (when given) and the given columns away.
class ScaffoldInfoRemoveCommand : public Command {
public:
    ScaffoldInfoRemoveCommand(ScaffoldPlanePtr plane, std::vector<ScaffoldSupportPtr> columns = {})
        : plane_(std::move(plane)), columns_(std::move(columns)) {}
    explicit ScaffoldInfoRemoveCommand(ScaffoldSupportPtr column) : columns_{std::move(column)} {}
    void redo() override;
    void undo() override;

private:
    ScaffoldPlanePtr plane_;
    std::vector<ScaffoldSupportPtr> columns_;
};

// Gives the columns and the template plane a new column height; running it again swaps back.
class ScaffoldInfoUpdateCommand : public Command {
public:
    ScaffoldInfoUpdateCommand(std::vector<ScaffoldSupportPtr> columns, float height)
        : height_(height), columns_(std::move(columns)) {}
    void redo() override { exchange(); }
    void undo() override { exchange(); }

private:
    void exchange();

    float height_;
    std::vector<ScaffoldSupportPtr> columns_;
};

}  // namespace graph
