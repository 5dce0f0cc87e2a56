// Counts, per frame of a program (one frame ends at each glXSwapBuffers),
// the draw calls (glDrawArrays, glDrawElements), the uniform uploads (the
// glUniform* entry points handed out by glXGetProcAddress[ARB]) and the heap
// allocations (malloc, calloc, realloc, operator new), the latter split by
// who asked: the program's own executable (our statically linked libraries)
// or any shared library (the GL driver, Xlib, the C++ runtime, plug-ins).
//
//   LD_PRELOAD=frame_census.so FRAME_CENSUS_OUT=census.json FRAME_CENSUS_SKIP=60 program
//
// Frames before FRAME_CENSUS_SKIP (default 60) are start-up and not counted.
// The report is written when the process exits:
//   {"frames": N, "draws": {...}, "uniforms": {...}, "allocations_ours": {...},
//    "allocations_others": {...}, "others_by_object": {...}}, the counts each
//    with "min", "median", "max", "total", the others' allocations totalled
//    per shared object that asked for them.
#include <dlfcn.h>
#include <link.h>

#include <GL/gl.h>
#include <GL/glx.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

extern "C" {
// glibc's own names for its allocator. Forwarding to them needs no dlsym lookup, which could
// itself allocate and come back into the malloc defined below.
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void __libc_free(void *);
}

namespace {

constexpr int kMaxFrames = 100000;

// COUNTS stays last because it sizes the arrays and bounds the loops; kNames must keep the same
// order, as both are indexed by these values.
enum Count { DRAWS, UNIFORMS, OURS, OTHERS, COUNTS };
const char *const kNames[COUNTS] = {"draws", "uniforms", "allocations_ours", "allocations_others"};

// Shared objects that allocated, with their counts (named by dladdr).
struct Asker {
    const char *name;
    uint64_t count;
};
constexpr int kAskers = 16;

// The hooks below add to now while counting is set; frame_end moves now into column recorded of
// frames and clears it; report reduces the columns at exit. Every initial value is a constant, so
// the object is ready even for a malloc made before any constructor runs.
struct Census {
    Asker askers[kAskers] = {};
    bool counting = false;
    // frame numbers all swaps, skipped ones included, while recorded is the number of filled
    // entries in each frames array.
    int frame = 0, skip = 60, recorded = 0;
    uint64_t now[COUNTS] = {};
    uint32_t *frames[COUNTS] = {};  // per recorded frame
    uintptr_t exe_start = 0, exe_end = 0;
};
Census c;

int exe_range(struct dl_phdr_info *info, size_t, void *) {
    // the first object is the executable
    for (int i = 0; i < info->dlpi_phnum; i++) {
        const ElfW(Phdr) &p = info->dlpi_phdr[i];
        if (p.p_type != PT_LOAD) continue;
        // Segment addresses are relative to the load base: base 0x555555554000, p_vaddr 0x1000 and
        // p_memsz 0x200 give 0x555555555000 up to, but not including, 0x555555555200. The lowest
        // start and highest end over all loaded segments are kept.
        uintptr_t start = info->dlpi_addr + p.p_vaddr, end = start + p.p_memsz;
        if (c.exe_start == 0 || start < c.exe_start) c.exe_start = start;
        if (end > c.exe_end) c.exe_end = end;
    }
    // A nonzero result stops dl_iterate_phdr, so the shared libraries that follow never widen the
    // range.
    return 1;
}

void allocation(void *caller) {
    if (!c.counting) return;
    uintptr_t a = reinterpret_cast<uintptr_t>(caller);
    if (a >= c.exe_start && a < c.exe_end) {
        c.now[OURS]++;
        return;
    }
    c.now[OTHERS]++;
    Dl_info info;
    // A caller that dladdr can't place stays in OTHERS without an entry per object, as does one
    // whose object comes after the 16 slots are taken; the per-object counts can therefore add up
    // to less than the total.
    if (dladdr(caller, &info) == 0 || info.dli_fname == nullptr) return;
    for (Asker &asker : c.askers) {
        // Slots fill from the front, and a free one is claimed by the first new name to reach it.
        // Names are compared by pointer, relying on dladdr giving the same string for the same
        // object.
        if (asker.name == nullptr) asker.name = info.dli_fname;
        if (asker.name == info.dli_fname) {
            asker.count++;
            return;
        }
    }
}

int compare(const void *a, const void *b) {
    uint32_t x = *static_cast<const uint32_t *>(a), y = *static_cast<const uint32_t *>(b);
    // Compares instead of subtracting, because the difference of two uint32_t values need not fit
    // in an int.
    return x < y ? -1 : x > y;
}

void report() {
    const char *path = std::getenv("FRAME_CENSUS_OUT");
    // Cleared before any output, so that buffers allocated by stdio here are not added to the
    // askers printed at the end.
    c.counting = false;
    if (path == nullptr || c.recorded == 0) return;
    FILE *out = std::fopen(path, "w");
    if (out == nullptr) return;
    std::fprintf(out, "{\"frames\": %d", c.recorded);
    for (int k = 0; k < COUNTS; k++) {
        uint64_t total = 0;
        for (int f = 0; f < c.recorded; f++) total += c.frames[k][f];
        // Sorting in place loses the frame order but puts the minimum first and the maximum last.
        // The median is the element at recorded / 2, the upper of the middle two for an even
        // count: of 4 frames, the third smallest.
        std::qsort(c.frames[k], size_t(c.recorded), sizeof(uint32_t), compare);
        std::fprintf(out, ", \"%s\": {\"min\": %u, \"median\": %u, \"max\": %u, \"total\": %llu}",
                     kNames[k], c.frames[k][0], c.frames[k][c.recorded / 2],
                     c.frames[k][c.recorded - 1], (unsigned long long)total);
    }
    std::fprintf(out, ", \"others_by_object\": {");
    for (int i = 0; i < kAskers && c.askers[i].name != nullptr; i++)
        std::fprintf(out, "%s\"%s\": %llu", i ? ", " : "", c.askers[i].name,
                     (unsigned long long)c.askers[i].count);
    std::fprintf(out, "}}\n");
    std::fclose(out);
}

void frame_end() {
    // Set-up waits for the first swap, so a program that never swaps writes no report. The arrays
    // take 100000 entries of 4 bytes for each of four counts, 1.6 MB in all.
    if (c.frame == 0) {
        const char *skip = std::getenv("FRAME_CENSUS_SKIP");
        if (skip != nullptr) c.skip = std::atoi(skip);
        dl_iterate_phdr(exe_range, nullptr);
        for (int k = 0; k < COUNTS; k++)
            c.frames[k] = static_cast<uint32_t *>(__libc_calloc(kMaxFrames, sizeof(uint32_t)));
        std::atexit(report);
    }
    if (c.counting && c.recorded < kMaxFrames) {
        for (int k = 0; k < COUNTS; k++) c.frames[k][c.recorded] = uint32_t(c.now[k]);
        c.recorded++;
    }
    for (uint64_t &n : c.now) n = 0;
    c.frame++;
    // Decided for the frame about to start. With skip at 60, counting begins after the 60th swap
    // and the 61st frame is the first recorded. The first frame is never recorded, even with skip
    // at 0, since counting starts out false.
    c.counting = c.frame >= c.skip && c.recorded < kMaxFrames;
}

template <typename F>
F next(const char *name) {
    // RTLD_NEXT searches the objects after this library; a plain lookup could find the wrapper
    // that is asking and make it call itself.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The uniform entry points, wrapped: each keeps the driver's own pointer.
#define CENSUS_UNIFORM(name, params, args) \
    using name##_t = void(*) params;       \
    name##_t real_##name = nullptr;        \
    void census_##name params {            \
        if (c.counting) c.now[UNIFORMS]++; \
        real_##name args;                  \
    }
// Parameter names pass over c because the macro's body uses the global c; a parameter of that name
// would hide it.
CENSUS_UNIFORM(glUniform1iARB, (GLint l, GLint a), (l, a))
CENSUS_UNIFORM(glUniform1fARB, (GLint l, GLfloat a), (l, a))
CENSUS_UNIFORM(glUniform2fARB, (GLint l, GLfloat a, GLfloat b), (l, a, b))
CENSUS_UNIFORM(glUniform3fARB, (GLint l, GLfloat a, GLfloat b, GLfloat d), (l, a, b, d))
CENSUS_UNIFORM(glUniform4fARB, (GLint l, GLfloat a, GLfloat b, GLfloat d, GLfloat e),
               (l, a, b, d, e))
CENSUS_UNIFORM(glUniformMatrix2fvARB, (GLint l, GLsizei n, GLboolean t, const GLfloat *v),
               (l, n, t, v))
CENSUS_UNIFORM(glUniformMatrix3fvARB, (GLint l, GLsizei n, GLboolean t, const GLfloat *v),
               (l, n, t, v))
CENSUS_UNIFORM(glUniformMatrix4fvARB, (GLint l, GLsizei n, GLboolean t, const GLfloat *v),
               (l, n, t, v))

using Proc = void (*)();
Proc wrap(const char *name, Proc real) {
    // A missing entry point must stay null, or the program would take it for supported and call
    // through a null pointer.
    if (real == nullptr) return real;
#define CENSUS_WRAP(fn)                             \
    if (std::strcmp(name, #fn) == 0) {              \
        real_##fn = reinterpret_cast<fn##_t>(real); \
        return reinterpret_cast<Proc>(census_##fn); \
    }
    // Names must match exactly, and others get the driver's pointer back unchanged. Counting
    // another uniform needs a line here and a CENSUS_UNIFORM line above, which defines the type,
    // pointer and function used.
    CENSUS_WRAP(glUniform1iARB)
    CENSUS_WRAP(glUniform1fARB)
    CENSUS_WRAP(glUniform2fARB)
    CENSUS_WRAP(glUniform3fARB)
    CENSUS_WRAP(glUniform4fARB)
    CENSUS_WRAP(glUniformMatrix2fvARB)
    CENSUS_WRAP(glUniformMatrix3fvARB)
    CENSUS_WRAP(glUniformMatrix4fvARB)
#undef CENSUS_WRAP
    return real;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void glXSwapBuffers(Display *display, GLXDrawable d) {
    static auto real = next<void (*)(Display *, GLXDrawable)>("glXSwapBuffers");
    bool was = c.counting;
    // Work the driver does inside the swap is left out of the census. The flag is restored before
    // frame_end, which reads it to decide whether the finished frame is recorded.
    c.counting = false;
    real(display, d);
    c.counting = was;
    frame_end();
}

__attribute__((visibility("default"))) void glDrawArrays(GLenum mode, GLint first, GLsizei n) {
    static auto real = next<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    if (c.counting) c.now[DRAWS]++;
    real(mode, first, n);
}

__attribute__((visibility("default"))) void glDrawElements(GLenum mode, GLsizei n, GLenum type,
                                                           const void *indices) {
    static auto real = next<void (*)(GLenum, GLsizei, GLenum, const void *)>("glDrawElements");
    if (c.counting) c.now[DRAWS]++;
    real(mode, n, type, indices);
}

__attribute__((visibility("default"))) Proc glXGetProcAddressARB(const GLubyte *name) {
    static auto real = next<Proc (*)(const GLubyte *)>("glXGetProcAddressARB");
    return wrap(reinterpret_cast<const char *>(name), real(name));
}

__attribute__((visibility("default"))) Proc glXGetProcAddress(const GLubyte *name) {
    static auto real = next<Proc (*)(const GLubyte *)>("glXGetProcAddress");
    return wrap(reinterpret_cast<const char *>(name), real(name));
}

__attribute__((visibility("default"))) void *malloc(size_t size) {
    // The return address has to be taken here: inside allocation() it would point into this
    // wrapper, and no longer at the code that asked for memory.
    allocation(__builtin_return_address(0));
    return __libc_malloc(size);
}
__attribute__((visibility("default"))) void *calloc(size_t n, size_t size) {
    allocation(__builtin_return_address(0));
    return __libc_calloc(n, size);
}
__attribute__((visibility("default"))) void *realloc(void *p, size_t size) {
    // Every call counts as one allocation, also when the block shrinks or grows in place.
    allocation(__builtin_return_address(0));
    return __libc_realloc(p, size);
}
__attribute__((visibility("default"))) void free(void *p) { __libc_free(p); }

}  // extern "C"

// operator new is counted for its caller, not for the runtime that calls malloc
__attribute__((visibility("default"))) void *operator new(size_t size) {
    allocation(__builtin_return_address(0));
    // Goes straight to glibc, as calling malloc would count the same request twice. Zero bytes
    // become 1, so that a null result can only mean failure.
    void *p = __libc_malloc(size ? size : 1);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
__attribute__((visibility("default"))) void *operator new[](size_t size) {
    allocation(__builtin_return_address(0));
    void *p = __libc_malloc(size ? size : 1);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
// Memory from the operators above came from __libc_malloc, so it goes back through __libc_free;
// releases are not counted.
__attribute__((visibility("default"))) void operator delete(void *p) noexcept { __libc_free(p); }
__attribute__((visibility("default"))) void operator delete[](void *p) noexcept { __libc_free(p); }
__attribute__((visibility("default"))) void operator delete(void *p, size_t) noexcept {
    __libc_free(p);
}
__attribute__((visibility("default"))) void operator delete[](void *p, size_t) noexcept {
    __libc_free(p);
}
