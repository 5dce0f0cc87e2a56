/*
 * Replaces malloc, calloc and realloc with versions that raise an atomic count while a flag is
 * set, then hand the call to glibc's own __libc_ functions; with GAMEPAD_HEAP_COUNT 0 only two
 * stubs remain.
 */
#include "heap_count.h"

#if GAMEPAD_HEAP_COUNT

#include <atomic>

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
}

namespace {
std::atomic<bool> counting{false};
std::atomic<long> count{0};
}  // namespace

extern "C" void *malloc(size_t size) {
    if (counting) count++;
    return __libc_malloc(size);
}
extern "C" void *calloc(size_t n, size_t size) {
    if (counting) count++;
    return __libc_calloc(n, size);
}
extern "C" void *realloc(void *pointer, size_t size) {
    if (counting) count++;
    return __libc_realloc(pointer, size);
}

void heap_count_start() {
    // Zeroed before the flag goes up, so no allocation counted afterwards is wiped.
    count = 0;
    counting = true;
}
long heap_count_stop() {
    counting = false;
    return count;
}

#else

void heap_count_start() {}
long heap_count_stop() { return 0; }

#endif
