#pragma once
// One undoable change of the scene. A command records at construction everything its two
// operations need, so that undo and redo never look at the selection or the scene mode again.
namespace graph {

class Command {
public:
    Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;
    virtual ~Command() = default;
    // Applies the change; the command stack runs it when the command is pushed for execution.
    virtual void redo() = 0;
    virtual void undo() = 0;
};

}  // namespace graph
