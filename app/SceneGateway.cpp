/*
 * Keeps the one registered gateway in an atomic pointer, null until set.
 */
#include "SceneGateway.h"

#include <atomic>

namespace {
std::atomic<SceneGateway*> registered{nullptr};
}

void SceneGateway::setInstance(SceneGateway* gateway) { registered = gateway; }

SceneGateway* SceneGateway::instance() { return registered; }
