#pragma once
// Room for millions of moves, segments or planner blocks. Filling freshly mapped memory page by
// page costs more than the work done in it, so the room is offered to the kernel for huge pages,
// which fault in 2 MB at a time. Only a hint: without transparent huge pages nothing changes.
#include <sys/mman.h>

#include <cstdint>
#include <vector>

namespace graph {

template <typename T>
void reserveLarge(std::vector<T>& v, size_t count) {
    v.reserve(count);
    constexpr uintptr_t HUGE_PAGE = uintptr_t(2) << 20;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(v.data());
    const uintptr_t end = begin + v.capacity() * sizeof(T);
    const uintptr_t first = (begin + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1), last = end & ~(HUGE_PAGE - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace graph
