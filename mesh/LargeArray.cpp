/*
 * Serves small blocks from malloc and large ones at huge-page alignment, both ended by the same
 * free, and steers pages through madvise.
 */
#include "LargeArray.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace tvmesh {

namespace {
constexpr std::uintptr_t kPage = 4096;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
}  // namespace

void adviseHugePages(const void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    if (!data || bytes < kLargeArrayBytes) return;
    // Rounds outwards because madvise wants a page-aligned start; the hint leaves the contents of
    // the edge pages alone.
    const auto begin = reinterpret_cast<std::uintptr_t>(data) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes + kPage - 1) & ~(kPage - 1);
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

void releasePages(const void* data, std::size_t bytes) {
    // Rounds inwards, so that neighbours sharing an edge page keep their data; without one whole
    // page inside, end is not above begin.
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kPage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

void* allocateLarge(std::size_t bytes) {
    if (bytes < kLargeArrayBytes) return std::malloc(bytes == 0 ? 1 : bytes);
    // aligned_alloc gets a multiple of the alignment: 5 MiB becomes 6 MiB.
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* block = std::aligned_alloc(kHugePage, rounded);
    adviseHugePages(block, bytes);
    return block;
}

void freeLarge(void* block) { std::free(block); }

}  // namespace tvmesh
