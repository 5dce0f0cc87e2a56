// Heap allocations of the program counted in-process, for unit tests and
// benchmarks that check that code they call directly allocates nothing (no
// frames, no display: the preloaded frame_counter/ is for whole programs).
// It defines malloc, calloc and realloc in the program, ahead of the C
// library's, so exactly one file of a program includes it. An allocation is
// ours when its first caller outside the C and C++ runtimes is the program
// itself (our libraries are linked into it), so operator new and the
// containers count for whoever used them; others are the shared libraries'
// (the GL driver, Xlib).
#pragma once

#include <dlfcn.h>
#include <execinfo.h>

#include <atomic>
#include <cstddef>
#include <cstring>

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
}

namespace allocation_count_detail {

inline std::atomic<long> ours{0}, others{0};
inline thread_local bool inside = false;

inline bool runtime(const Dl_info &info) {
    const char *name = std::strrchr(info.dli_fname, '/');
    name = name != nullptr ? name + 1 : info.dli_fname;
    return std::strncmp(name, "libc.so", 7) == 0 || std::strncmp(name, "libstdc++", 9) == 0 ||
           std::strncmp(name, "libgcc_s", 8) == 0;
}

inline bool in_program(const Dl_info &info) {
    static Dl_info program = [] {
        Dl_info self = {};
        dladdr(reinterpret_cast<void *>(&runtime), &self);
        return self;
    }();
    return info.dli_fbase == program.dli_fbase;
}

// caller: the return address of the malloc, calloc or realloc. When that is
// a runtime (operator new, strdup) the stack is walked on past it.
__attribute__((noinline)) inline void note(void *caller) {
    if (inside) return;
    inside = true;
    Dl_info info = {};
    bool known = dladdr(caller, &info) != 0 && info.dli_fname != nullptr;
    if (known && runtime(info)) {
        void *frames[16];
        const int depth = backtrace(frames, 16);
        int i = 0;
        while (i < depth && frames[i] != caller) i++;
        known = false;
        for (i++; i < depth; i++)
            if (dladdr(frames[i], &info) != 0 && info.dli_fname != nullptr && !runtime(info)) {
                known = true;
                break;
            }
    }
    (known && in_program(info) ? ours : others)++;
    inside = false;
}

}  // namespace allocation_count_detail

// Under AddressSanitizer its own allocator must stay in place: nothing is
// counted there, and tests that need the count skip (allocation_count_works).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool allocation_count_works = false;
#else
constexpr bool allocation_count_works = true;
#endif

// Allocations since the program started: ours, the others' and all.
inline long allocation_count_ours() { return allocation_count_detail::ours.load(); }
inline long allocation_count_others() { return allocation_count_detail::others.load(); }
inline long allocation_count() { return allocation_count_ours() + allocation_count_others(); }

#if !defined(__SANITIZE_ADDRESS__)
extern "C" void *malloc(size_t size) {
    allocation_count_detail::note(__builtin_return_address(0));
    return __libc_malloc(size);
}
extern "C" void *calloc(size_t count, size_t size) {
    allocation_count_detail::note(__builtin_return_address(0));
    return __libc_calloc(count, size);
}
extern "C" void *realloc(void *pointer, size_t size) {
    allocation_count_detail::note(__builtin_return_address(0));
    return __libc_realloc(pointer, size);
}
#endif
