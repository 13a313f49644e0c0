// A library that keeps the only pointer to a block of memory in a global of its own, as an OpenGL
// driver does with what it learns at start.
#include <cstdlib>

namespace {
void* block = nullptr;
}

extern "C" __attribute__((visibility("default"))) void holdBlock() {
    if (!block) block = std::malloc(128);
}
