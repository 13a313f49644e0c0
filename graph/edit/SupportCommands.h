#pragma once
// The undoable changes of support editing. They keep the support editor's net bookkeeping in step
// with the scene and hold the supports (and the models they lift) that they can bring back. A
// support goes back to its parent support when it has one, else to its model, else to the
// editor's unattached supports.
#include <vector>

#include "Command.h"
#include "graph/Model.h"
#include "support/SupportParams.h"

namespace graph {

// Attaches supports; with lift, first raises every model of the current level so that its bottom
// lies at the working lift height (node variant supports stand under raised models).
class SupportAddCommand : public Command {
public:
    SupportAddCommand(SupportPtrs supports, bool lift);
    void redo() override;
    void undo() override;

private:
    ModelPtrs models_;
    std::vector<float> lifts_;
    SupportPtrs supports_;
};

class SupportRemoveCommand : public Command {
public:
    explicit SupportRemoveCommand(SupportPtrs supports);
    void redo() override;
    void undo() override;

private:
    SupportParams working_;
    SupportPtrs supports_;
};

// The net result of a whole support edit, committed when the scene leaves support editing: the
// supports added and removed, the models' height change and both parameter sets. Its redo finds the
// change already shown the first time; attaching and detaching then change nothing.
class SupportUpdateCommand : public Command {
public:
    SupportUpdateCommand(SupportPtrs added, SupportPtrs removed);
    void redo() override;
    void undo() override;

private:
    SupportParams committed_;
    SupportParams working_;
    SupportPtrs added_;
    SupportPtrs removed_;
    ModelPtrs models_;
    std::vector<float> lifts_;    // bottom now minus bottom when the edit began
    std::vector<float> bottoms_;  // bottom now
};

// Empties the support lists of models and the editor's unattached supports.
class ModelSupportClearCommand : public Command {
public:
    explicit ModelSupportClearCommand(ModelPtrs models);
    void redo() override;
    void undo() override;

private:
    SupportParams working_;
    ModelPtrs models_;
    std::vector<SupportPtrs> supports_;
    SupportPtrs unattached_;
};

class UnattachedSupportAddCommand : public Command {
public:
    explicit UnattachedSupportAddCommand(SupportPtr support) : support_(std::move(support)) {}
    void redo() override;
    void undo() override;

private:
    SupportPtr support_;
};

class UnattachedSupportRemoveCommand : public Command {
public:
    explicit UnattachedSupportRemoveCommand(SupportPtrs supports) : supports_(std::move(supports)) {}
    void redo() override;
    void undo() override;

private:
    SupportPtrs supports_;
};

}  // namespace graph
