// Counts the program's operator new calls in-process, for unit tests and
// benchmarks that check code they call directly allocates nothing (no frames,
// no display: the preloaded frame_counter/ is for whole programs). It replaces
// the global operators, so exactly one file of a program includes it.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace allocation_count_detail {
inline std::atomic<long> allocations{0};
}

inline long allocation_count() { return allocation_count_detail::allocations.load(); }

// The operators below pair malloc with free, which the compiler cannot see
// through once it inlines them into the including file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void *operator new(size_t size) {
    allocation_count_detail::allocations++;
    if (void *p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void *operator new[](size_t size) { return operator new(size); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { std::free(p); }
void operator delete[](void *p, size_t) noexcept { std::free(p); }

#pragma GCC diagnostic pop
