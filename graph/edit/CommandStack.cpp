/*
 * Keeps undoable commands in per-mode histories and moves them between an undo and a redo list. A
 * pushed command joins the undo list, undo carries it to the redo list and redo brings it back,
 * while a new push discards whatever could still be redone. Each command has one owner throughout,
 * so dropping it from a list destroys it.
 */
#include "CommandStack.h"

#include "graph/Scene.h"

namespace graph {

CommandStack* CommandStack::instance() {
    // Never deleted, so commands still stored at exit are not destroyed after other static objects
    // they may refer to.
    static CommandStack* stack = new CommandStack;
    return stack;
}

CommandStack::History& CommandStack::currentPair() {
    const Scene* scene = Scene::instance();
    return history(scene->undoPerMode() ? scene->mode() : 0);
}

bool CommandStack::push(std::unique_ptr<Command> command, bool execute) {
    return pushOnto(currentPair(), std::move(command), execute);
}

bool CommandStack::pushTo(int mode, std::unique_ptr<Command> command, bool execute) {
    return pushOnto(history(mode), std::move(command), execute);
}

bool CommandStack::pushOnto(History& history, std::unique_ptr<Command> command, bool execute) {
    if (!command) return false;
    if (execute) command->redo();
    history.undoList.push_back(std::move(command));
    deleteAll(history.redoList);
    return true;
}

bool CommandStack::move(CommandList& from, CommandList& to, void (Command::*op)()) {
    std::unique_ptr<Command> command = takeLast(from);
    if (!command) return false;
    try {
        ((*command).*op)();
    } catch (...) {
        // The command was already taken off the list, so without this it would be destroyed with
        // the exception.
        from.push_back(std::move(command));
        throw;
    }
    to.push_back(std::move(command));
    return true;
}

bool CommandStack::undo() {
    // Looked up once, so both lists belong to the same history even if the command changes the
    // scene's mode.
    History& history = currentPair();
    return move(history.undoList, history.redoList, &Command::undo);
}

bool CommandStack::redo() {
    History& history = currentPair();
    return move(history.redoList, history.undoList, &Command::redo);
}

void CommandStack::clear() {
    History& history = currentPair();
    deleteAll(history.undoList);
    deleteAll(history.redoList);
}

void CommandStack::clearAll() {
    for (History& history : histories_) {
        deleteAll(history.undoList);
        deleteAll(history.redoList);
    }
}

// Destroys the newest command first, the reverse of the order they were pushed in for an undo
// list.
void CommandStack::deleteAll(CommandList& list) {
    while (!list.empty()) list.pop_back();
}

std::unique_ptr<Command> CommandStack::takeLast(CommandList& list) {
    if (list.empty()) return nullptr;
    std::unique_ptr<Command> last = std::move(list.back());
    list.pop_back();
    return last;
}

}  // namespace graph
