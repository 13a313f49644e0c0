#pragma once
// The process-wide undo and redo store of the scene: one history per scene mode (model editing,
// print-file preview, support editing, scaffold editing), so that undo while editing supports only
// undoes support edits and leaving a mode can drop its history alone. No depth limit, no lock:
// callers keep to one thread.
#include <deque>
#include <memory>
#include <vector>

#include "Command.h"

namespace graph {

class CommandStack {
public:
    using CommandList = std::deque<std::unique_ptr<Command>>;
    struct History {
        CommandList undoList;  // oldest first; the last is undone next
        CommandList redoList;  // the last is redone next
    };
    static constexpr int HISTORY_COUNT = 4;

    static CommandStack* instance();

    // The history of the scene's mode when the scene keeps one per mode, else the first.
    History& currentPair();
    // The history of a scene mode (an unknown mode gives the first).
    History& history(int mode) { return histories_[mode >= 0 && mode < HISTORY_COUNT ? mode : 0]; }
    // Runs the command's redo when execute is set (a change the scene already shows is pushed
    // without), appends it to the undo list and drops the redo list. A redo that throws deletes the
    // command and leaves the history as it was. False for a null command.
    bool push(std::unique_ptr<Command> command, bool execute);
    // The same onto the history of a given scene mode, whatever the current mode is (an edit
    // finished while leaving its mode belongs to model editing).
    bool pushTo(int mode, std::unique_ptr<Command> command, bool execute);
    // Move one command between the lists and run its undo (or redo). A command whose operation
    // throws goes back where it came from, and the exception passes on. False on an empty list.
    bool undo();
    bool redo();
    bool canUndo() { return !currentPair().undoList.empty(); }
    bool canRedo() { return !currentPair().redoList.empty(); }
    // Empties both lists of the current history only.
    void clear();
    // Empties every history, as when the scene's content is replaced.
    void clearAll();

    static void deleteAll(CommandList& list);
    static std::unique_ptr<Command> takeLast(CommandList& list);

private:
    CommandStack() : histories_(HISTORY_COUNT) {}
    static bool pushOnto(History& history, std::unique_ptr<Command> command, bool execute);
    // Takes the last command of `from`, runs `op` on it and appends it to `to`.
    static bool move(CommandList& from, CommandList& to, void (Command::*op)());

    std::vector<History> histories_;
};

}  // namespace graph
