// Counts heap allocations per frame and tells ours from the libraries':
//
//   ALLOC_COUNT_OUT=/tmp/a.txt LD_PRELOAD=build/bench/alloc_count/liballoc_count.so
//   build/apps/widget_gallery/widget_gallery     (one command line)
//
// Frames are counted at glXSwapBuffers. After ALLOC_COUNT_WARMUP frames (default
// 60) it counts malloc, calloc, realloc, aligned_alloc, posix_memalign and
// operator new / new[] for ALLOC_COUNT_FRAMES frames (default 300), then writes
// one line to ALLOC_COUNT_OUT (default "alloc_count.txt"): the frames, the
// allocations whose caller lies in the program itself (our code, linked in
// statically), those made elsewhere (the GL driver, Xlib, the C++ library),
// and the first few callers of ours as program offsets for addr2line.
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

using MallocFn = void *(*)(size_t);
using CallocFn = void *(*)(size_t, size_t);
using ReallocFn = void *(*)(void *, size_t);
using FreeFn = void (*)(void *);
using AlignedAllocFn = void *(*)(size_t, size_t);
using MemalignFn = int (*)(void **, size_t, size_t);
using SwapFn = void (*)(void *, unsigned long);

MallocFn real_malloc;
CallocFn real_calloc;
ReallocFn real_realloc;
FreeFn real_free;
AlignedAllocFn real_aligned_alloc;
MemalignFn real_memalign;
SwapFn real_swap;

// dlsym may itself allocate before the real functions are known.
alignas(16) char bootstrap[8192];
size_t bootstrap_used;
bool resolving;

std::atomic<long> frames{0}, ours{0}, others{0};
long warmup = 60, measured = 300;
bool reported;
uintptr_t program_start, program_end;
uintptr_t first_callers[8];
int caller_count;

int program_range(struct dl_phdr_info *info, size_t, void *) {
    // the first object listed is the program itself
    for (int i = 0; i < info->dlpi_phnum; i++) {
        const ElfW(Phdr) &h = info->dlpi_phdr[i];
        if (h.p_type != PT_LOAD) continue;
        uintptr_t a = info->dlpi_addr + h.p_vaddr, b = a + h.p_memsz;
        if (program_start == 0 || a < program_start) program_start = a;
        if (b > program_end) program_end = b;
    }
    return 1;
}

void resolve() {
    if (real_malloc != nullptr || resolving) return;
    resolving = true;
    real_calloc = reinterpret_cast<CallocFn>(dlsym(RTLD_NEXT, "calloc"));
    real_malloc = reinterpret_cast<MallocFn>(dlsym(RTLD_NEXT, "malloc"));
    real_realloc = reinterpret_cast<ReallocFn>(dlsym(RTLD_NEXT, "realloc"));
    real_free = reinterpret_cast<FreeFn>(dlsym(RTLD_NEXT, "free"));
    real_aligned_alloc = reinterpret_cast<AlignedAllocFn>(dlsym(RTLD_NEXT, "aligned_alloc"));
    real_memalign = reinterpret_cast<MemalignFn>(dlsym(RTLD_NEXT, "posix_memalign"));
    real_swap = reinterpret_cast<SwapFn>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    if (const char *w = getenv("ALLOC_COUNT_WARMUP")) warmup = atol(w);
    if (const char *f = getenv("ALLOC_COUNT_FRAMES")) measured = atol(f);
    dl_iterate_phdr(program_range, nullptr);
    resolving = false;
}

void note(void *caller) {
    long f = frames.load(std::memory_order_relaxed);
    if (f < warmup || f >= warmup + measured) return;
    uintptr_t a = reinterpret_cast<uintptr_t>(caller);
    if (a >= program_start && a < program_end) {
        ours++;
        if (caller_count < 8) first_callers[caller_count++] = a - program_start;
    } else {
        others++;
    }
}

void report() {
    const char *path = getenv("ALLOC_COUNT_OUT");
    int fd = open(path != nullptr ? path : "alloc_count.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    char line[512];
    int n = snprintf(line, sizeof line,
                     "frames %ld allocations ours %ld others %ld per frame ours %.3f others %.3f",
                     measured, ours.load(), others.load(), double(ours.load()) / double(measured),
                     double(others.load()) / double(measured));
    for (int i = 0; i < caller_count && n < int(sizeof line) - 24; i++)
        n += snprintf(line + n, sizeof line - size_t(n), " 0x%lx", (unsigned long)first_callers[i]);
    line[n++] = '\n';
    ssize_t written = write(fd, line, size_t(n));
    (void)written;  // nothing to do about a failed report
    close(fd);
}

bool from_bootstrap(void *p) {
    return p >= static_cast<void *>(bootstrap) &&
           p < static_cast<void *>(bootstrap + sizeof bootstrap);
}

}  // namespace

extern "C" {

void *malloc(size_t size) {
    resolve();
    if (real_malloc == nullptr) return nullptr;
    note(__builtin_return_address(0));
    return real_malloc(size);
}

void *calloc(size_t count, size_t size) {
    resolve();
    if (real_calloc == nullptr) {  // inside dlsym: hand out zeroed static memory
        size_t bytes = (count * size + 15) & ~size_t(15);
        if (bootstrap_used + bytes > sizeof bootstrap) return nullptr;
        void *p = bootstrap + bootstrap_used;
        bootstrap_used += bytes;
        return p;
    }
    note(__builtin_return_address(0));
    return real_calloc(count, size);
}

void *realloc(void *p, size_t size) {
    resolve();
    note(__builtin_return_address(0));
    if (from_bootstrap(p)) {
        void *q = real_malloc(size);
        if (q != nullptr) std::memcpy(q, p, size);
        return q;
    }
    return real_realloc(p, size);
}

void free(void *p) {
    if (p == nullptr || from_bootstrap(p)) return;
    resolve();
    real_free(p);
}

void *aligned_alloc(size_t alignment, size_t size) {
    resolve();
    note(__builtin_return_address(0));
    return real_aligned_alloc(alignment, size);
}

int posix_memalign(void **out, size_t alignment, size_t size) {
    resolve();
    note(__builtin_return_address(0));
    return real_memalign(out, alignment, size);
}

void glXSwapBuffers(void *display, unsigned long drawable) {
    resolve();
    long f = ++frames;
    if (f == warmup + measured && !reported) {
        reported = true;
        report();
    }
    if (real_swap != nullptr) real_swap(display, drawable);
}

}  // extern "C"

void *operator new(size_t size) {
    resolve();
    note(__builtin_return_address(0));
    void *p = real_malloc(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void *operator new[](size_t size) {
    resolve();
    note(__builtin_return_address(0));
    void *p = real_malloc(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void operator delete(void *p) noexcept { free(p); }
void operator delete[](void *p) noexcept { free(p); }
void operator delete(void *p, size_t) noexcept { free(p); }
void operator delete[](void *p, size_t) noexcept { free(p); }
