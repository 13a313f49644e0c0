#pragma once
// The process-wide state of one support edit (scene mode 2): the support parameters in force
// inside the edit (working) and outside it (committed), the supports that existed when the edit
// began, the net additions and removals since, the supports that belong to no model yet, and each
// model's bottom height at the start. The support commands report every change here so that
// leaving the edit knows its net result. No lock: callers keep to one thread at a time.
#include <vector>

#include "graph/Support.h"
#include "support/SupportParams.h"

namespace graph {

class SupportEditor {
public:
    static SupportEditor* instance();

    // working := committed, committed := params.
    void setParams(const SupportParams& params);
    // Records the current level's supports and model bottoms; the scene shows the unattached list.
    void beginEdit();
    // Empties everything but the unattached supports.
    void endEdit();
    // Net bookkeeping: a support present at the start (or below one) counts as removed; one made
    // during the edit and removed again ends in neither list.
    void markAdded(const SupportPtrs& supports);
    void markRemoved(const SupportPtrs& supports);
    // The list holds the support or an ancestor of it.
    static bool isCovered(const Support* support, const SupportPtrs& list);

    void addUnattached(const SupportPtr& support);
    void removeUnattached(const SupportPtr& support);
    void clearUnattached() { unattached_.clear(); }
    const SupportPtrs& unattachedSupports() const { return unattached_; }
    // The unattached supports that have, or borrow from a child, an owning model.
    SupportPtrs ownedUnattached();
    // True when the support has a model, after borrowing the first child's model if it has none.
    static bool resolveOwner(Support& support);

    void changes(SupportPtrs& added, SupportPtrs& removed) const;
    const SupportPtrs& currentSupports() const { return current_; }
    const std::vector<float>& modelBottoms() const { return modelBottoms_; }

    SupportParams workingParams;
    SupportParams committedParams;

private:
    SupportEditor();

    SupportPtrs current_;
    SupportPtrs added_;
    SupportPtrs removed_;
    SupportPtrs unattached_;
    std::vector<float> modelBottoms_;
};

}  // namespace graph
