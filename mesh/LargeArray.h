#pragma once
// Large arrays on huge pages. Memory fresh from the system costs one page fault per 4 KiB page on
// first touch, which for arrays of many megabytes takes longer than the work done on them; the
// kernel fills a region marked for transparent huge pages 2 MiB at a time instead.
#include <cstddef>
#include <vector>

namespace tvmesh {

// Below this an array stays on ordinary pages.
constexpr std::size_t kLargeArrayBytes = std::size_t{4} << 20;

// Asks for huge pages in [data, data + bytes) before it is touched; a hint that may be ignored.
void adviseHugePages(const void* data, std::size_t bytes);

// Reserves room for at least n elements in one block and marks the room of the n for huge pages.
// Only there: a huge page reaching past the last element would be held whole for the few bytes
// used at its start.
template <class T>
void reserveLarge(std::vector<T>& v, std::size_t n) {
    if (n <= v.capacity()) return;
    v.reserve(n);
    adviseHugePages(v.data(), n * sizeof(T));
}

// Hands the whole pages in [data, data + bytes) back to the system; what they held reads as
// zeros afterwards. For the front of a large block that has been used up.
void releasePages(const void* data, std::size_t bytes);

// A raw block aligned to huge pages, marked for them when large (as far as the bytes asked for
// reach); free it with freeLarge.
void* allocateLarge(std::size_t bytes);
void freeLarge(void* block);

}  // namespace tvmesh
