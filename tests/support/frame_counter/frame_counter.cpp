// What each frame of a program costs, measured from inside: loaded with
// LD_PRELOAD it sees every buffer swap (one frame ends at each
// glXSwapBuffers or eglSwapBuffers), times the frame (wall, CPU of the thread that swaps, CPU of
// the whole process with the software renderer's threads), counts the draw
// calls (glDrawArrays, glDrawElements), the uniform uploads (the glUniform*
// entry points handed out by glXGetProcAddress[ARB] or eglGetProcAddress; the 4x4 matrices apart
// too), the GL state changes the toolkit makes per draw (program use, texture
// unit and binding, blend function, capability switches, attribute arrays,
// buffer bindings), the triangles drawn
// and every malloc, calloc and realloc. An allocation is ours when the
// first caller outside the C and C++ runtimes is the program itself (our
// libraries are linked into it), so operator new and the containers count for
// whoever used them; all others are the GL driver's, Xlib's or a library's.
//
// Counting starts at the first swap after the file "frame_count.start"
// appears in the working directory, or after FRAME_COUNT_SKIP swaps when that
// is set. It ends after FRAME_COUNT_FRAMES swaps (default 120 when started by
// the file, otherwise at exit; at most 100000), and then "frame_count.txt"
// gets "name value" lines:
//   frames, ours, others, draws, uniforms, matrix_uploads, state_changes,
//   triangles (of triangle lists, strips and fans)           totals
//   samples                       the GL_SAMPLES of the drawable
//   wall_ms, main_cpu_ms, process_cpu_ms                    medians per frame
//   draws_per_frame, matrix_uploads_per_frame, state_changes_per_frame,
//   ours_per_frame, others_per_frame, triangles_per_frame
//                                 means per frame
//   site <object>:<function> N    the busiest five callers, allocations per frame
//   ours at: ...                  the callers (program offset or symbol) of the
//                                 first few of ours
// and, when FRAME_COUNT_JSON names a file, that file gets
//   {"frames": N, "draws": {...}, "uniforms": {...}, "matrix_uploads": {...},
//    "allocations_ours": {...}, "allocations_others": {...},
//    "others_by_object": {...}}
// the counts per frame each as "min", "median", "max", "total", the others'
// allocations totalled per shared object that asked for them. Both reports
// are written whole under a temporary name and then renamed. With
// FRAME_COUNT_EXIT=1 the process ends (exit code 0) once they are written.
#include "ambit.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <GL/gl.h>
#include <GL/glx.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
}

namespace {

constexpr int kDepth = 24, kKept = 8, kObjects = 64, kMaxFrames = 100000, kSites = 4096;

enum Count { DRAWS, UNIFORMS, MATRICES, OURS, OTHERS, STATES, TRIANGLES, COUNTS };
const char *const kNames[COUNTS] = {
    "draws",         "uniforms", "matrix_uploads", "allocations_ours", "allocations_others",
    "state_changes", "triangles"};
enum Time { WALL, MAIN_CPU, PROCESS_CPU, TIMES };
const char *const kTimeNames[TIMES] = {"wall_ms", "main_cpu_ms", "process_cpu_ms"};
const clockid_t kClocks[TIMES] = {CLOCK_MONOTONIC, CLOCK_THREAD_CPUTIME_ID,
                                  CLOCK_PROCESS_CPUTIME_ID};

// A loaded object's address range, whether it is a runtime the classification
// looks through, and the allocations it asked for.
struct Object {
    uintptr_t start = 0, end = 0;
    const char *name = nullptr;
    bool runtime = false, program = false;
    std::atomic<uint64_t> others{0};
};

struct Counter {
    Object objects[kObjects];
    int object_count = 0;
    uintptr_t program_base = 0;
    long skip = -1, frames_wanted = -1;
    std::atomic<bool> counting{false};
    bool started = false, done = false;
    long swaps = 0, recorded = 0;
    std::atomic<uint64_t> now[COUNTS] = {};
    uint32_t *frames[COUNTS] = {};  // per recorded frame
    uint64_t totals[COUNTS] = {};
    double *times[TIMES] = {};  // per recorded frame
    double last[TIMES] = {};    // at the last swap
    // Callers that allocated (the first frame outside the runtimes): address -> count.
    std::atomic<uintptr_t> site[kSites] = {};
    std::atomic<uint32_t> site_count[kSites] = {};
    bool exit_after = false;
    void *kept[kKept][kDepth] = {};
    int kept_depth[kKept] = {};
    std::atomic<int> kept_count{0};
    std::mutex report_lock;
};

Counter g;
thread_local bool g_inside = false;

bool is_runtime(const char *path) {
    const char *runtimes[] = {"libc.so", "libstdc++", "libgcc_s", "ld-linux", "frame_counter"};
    for (const char *name : runtimes)
        if (std::strstr(path, name) != nullptr) return true;
    return false;
}

int note_object(dl_phdr_info *info, size_t, void *) {
    if (g.object_count == kObjects) return 1;
    Object &object = g.objects[g.object_count];
    object.start = UINTPTR_MAX;
    for (int i = 0; i < info->dlpi_phnum; i++) {
        const ElfW(Phdr) &segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        if (start < object.start) object.start = start;
        if (start + segment.p_memsz > object.end) object.end = start + segment.p_memsz;
    }
    if (object.end == 0) return 0;
    // The first object listed is the program itself.
    object.program = g.object_count == 0;
    if (object.program) g.program_base = info->dlpi_addr;
    object.name = info->dlpi_name != nullptr && info->dlpi_name[0] ? info->dlpi_name : "program";
    object.runtime = !object.program && is_runtime(object.name);
    g.object_count++;
    return 0;
}

Object *object_of(void *address) {
    auto a = reinterpret_cast<uintptr_t>(address);
    for (int i = 0; i < g.object_count; i++)
        if (a >= g.objects[i].start && a < g.objects[i].end) return &g.objects[i];
    return nullptr;
}

void note_site(void *caller) {
    auto a = reinterpret_cast<uintptr_t>(caller);
    uint32_t h = uint32_t((a >> 2) * 2654435761u) % kSites;
    for (int probe = 0; probe < 16; probe++, h = (h + 1) % kSites) {
        uintptr_t seen = 0;
        if (g.site[h].compare_exchange_strong(seen, a) || seen == a) {
            g.site_count[h]++;
            return;
        }
    }
}

// caller: the return address of the malloc, calloc or realloc. Only when that
// is a runtime (operator new, strdup, fopen) is the stack walked past it.
void note_allocation(void *caller) {
    if (!g.counting.load(std::memory_order_relaxed) || g_inside) return;
    g_inside = true;
    void *frames[kDepth];
    int depth = 0;
    Object *asker = object_of(caller);
    if (asker == nullptr || asker->runtime) {
        depth = backtrace(frames, kDepth);
        for (int i = 1; i < depth; i++) {
            caller = frames[i];
            asker = object_of(caller);
            if (asker == nullptr || !asker->runtime) break;
        }
    }
    note_site(caller);
    if (asker != nullptr && asker->program) {
        g.now[OURS]++;
        int slot = g.kept_count++;
        if (slot < kKept) {
            if (depth == 0) depth = backtrace(frames, kDepth);
            std::memcpy(g.kept[slot], frames, sizeof frames);
            g.kept_depth[slot] = depth;
        }
    } else {
        g.now[OTHERS]++;
        if (asker != nullptr) asker->others++;
    }
    g_inside = false;
}

// Writes through ambit's file replace: a reader sees all or nothing.
FILE *report_open(const char *path, AmbitFileReplace *replace) {
    char error[512];
    if (!ambit_file_replace_begin(replace, path, error, sizeof error)) {
        std::fprintf(stderr, "frame_counter: %s\n", error);
        return nullptr;
    }
    FILE *out = std::fopen(replace->temp, "w");
    if (out == nullptr) ambit_file_replace_end(replace, FALSE, nullptr, 0);
    return out;
}

void report_close(FILE *out, AmbitFileReplace *replace) {
    char error[512];
    const bool written = std::fclose(out) == 0;
    if (!ambit_file_replace_end(replace, written ? TRUE : FALSE, error, sizeof error))
        std::fprintf(stderr, "frame_counter: %s\n", error);
}

int compare_times(const void *a, const void *b) {
    double x = *static_cast<const double *>(a), y = *static_cast<const double *>(b);
    return x < y ? -1 : x > y;
}

int samples() {
    using GetIntegerv = void (*)(GLenum, GLint *);
    auto get = reinterpret_cast<GetIntegerv>(dlsym(RTLD_DEFAULT, "glGetIntegerv"));
    GLint samples = 0;
    if (get != nullptr) get(GL_SAMPLES, &samples);
    return samples;
}

// The busiest callers, as "object:function" with their allocations per frame.
void write_sites(FILE *out) {
    for (int rank = 0; rank < 5; rank++) {
        int best = -1;
        for (int i = 0; i < kSites; i++)
            if (g.site_count[i] > 0 && (best < 0 || g.site_count[i] > g.site_count[best])) best = i;
        if (best < 0) break;
        Dl_info info = {};
        dladdr(reinterpret_cast<void *>(g.site[best].load()), &info);
        const char *object =
            info.dli_fname != nullptr ? std::strrchr(info.dli_fname, '/') : nullptr;
        std::fprintf(out, "site %s:%s %.2f\n", object != nullptr ? object + 1 : "?",
                     info.dli_sname != nullptr ? info.dli_sname : "?",
                     double(g.site_count[best]) / double(g.recorded));
        g.site_count[best] = 0;
    }
}

void text_report() {
    AmbitFileReplace replace;
    FILE *out = report_open("frame_count.txt", &replace);
    if (out == nullptr) return;
    std::fprintf(out,
                 "frames %ld\nours %llu\nothers %llu\ndraws %llu\nuniforms %llu\n"
                 "matrix_uploads %llu\nstate_changes %llu\ntriangles %llu\nsamples %d\n",
                 g.recorded, (unsigned long long)g.totals[OURS],
                 (unsigned long long)g.totals[OTHERS], (unsigned long long)g.totals[DRAWS],
                 (unsigned long long)g.totals[UNIFORMS], (unsigned long long)g.totals[MATRICES],
                 (unsigned long long)g.totals[STATES], (unsigned long long)g.totals[TRIANGLES],
                 samples());
    for (int t = 0; t < TIMES; t++) {
        std::qsort(g.times[t], size_t(g.recorded), sizeof(double), compare_times);
        std::fprintf(out, "%s %.4f\n", kTimeNames[t], g.times[t][g.recorded / 2]);
    }
    const double frames = double(g.recorded);
    std::fprintf(out,
                 "draws_per_frame %.2f\nmatrix_uploads_per_frame %.2f\n"
                 "state_changes_per_frame %.2f\nours_per_frame %.2f\nothers_per_frame %.2f\n"
                 "triangles_per_frame %.2f\n",
                 double(g.totals[DRAWS]) / frames, double(g.totals[MATRICES]) / frames,
                 double(g.totals[STATES]) / frames, double(g.totals[OURS]) / frames,
                 double(g.totals[OTHERS]) / frames, double(g.totals[TRIANGLES]) / frames);
    write_sites(out);
    int kept = g.kept_count.load() < kKept ? g.kept_count.load() : kKept;
    for (int k = 0; k < kept; k++) {
        std::fprintf(out, "ours at:");
        for (int i = 1; i < g.kept_depth[k]; i++) {
            Dl_info info;
            Object *object = object_of(g.kept[k][i]);
            if (object != nullptr && object->program)
                std::fprintf(
                    out, " +0x%lx",
                    (unsigned long)(reinterpret_cast<uintptr_t>(g.kept[k][i]) - g.program_base));
            else if (dladdr(g.kept[k][i], &info) != 0 && info.dli_sname != nullptr)
                std::fprintf(out, " %s", info.dli_sname);
            else
                std::fprintf(out, " ?");
        }
        std::fprintf(out, "\n");
    }
    report_close(out, &replace);
}

int compare(const void *a, const void *b) {
    uint32_t x = *static_cast<const uint32_t *>(a), y = *static_cast<const uint32_t *>(b);
    return x < y ? -1 : x > y;
}

void json_report(const char *path) {
    AmbitFileReplace replace;
    FILE *out = report_open(path, &replace);
    if (out == nullptr) return;
    std::fprintf(out, "{\"frames\": %ld", g.recorded);
    for (int k = 0; k < COUNTS; k++) {
        std::qsort(g.frames[k], size_t(g.recorded), sizeof(uint32_t), compare);
        std::fprintf(out, ", \"%s\": {\"min\": %u, \"median\": %u, \"max\": %u, \"total\": %llu}",
                     kNames[k], g.frames[k][0], g.frames[k][g.recorded / 2],
                     g.frames[k][g.recorded - 1], (unsigned long long)g.totals[k]);
    }
    std::fprintf(out, ", \"others_by_object\": {");
    const char *comma = "";
    for (int i = 0; i < g.object_count; i++) {
        if (g.objects[i].others == 0) continue;
        std::fprintf(out, "%s\"%s\": %llu", comma, g.objects[i].name,
                     (unsigned long long)g.objects[i].others.load());
        comma = ", ";
    }
    std::fprintf(out, "}}\n");
    report_close(out, &replace);
}

void report() {
    std::lock_guard<std::mutex> lock(g.report_lock);
    g.counting = false;
    if (!g.started || g.done || g.recorded == 0) return;
    g.done = true;
    text_report();
    if (const char *path = std::getenv("FRAME_COUNT_JSON")) json_report(path);
    if (g.exit_after) _exit(0);
}

long number(const char *name, long otherwise) {
    const char *text = std::getenv(name);
    return text != nullptr && *text ? std::atol(text) : otherwise;
}

// Made when counting starts, outside any allocation.
void counting_start() {
    dl_iterate_phdr(note_object, nullptr);
    if (g.frames_wanted < 0) g.frames_wanted = g.skip >= 0 ? kMaxFrames : 120;
    if (g.frames_wanted > kMaxFrames) g.frames_wanted = kMaxFrames;
    for (int k = 0; k < COUNTS; k++)
        g.frames[k] = static_cast<uint32_t *>(__libc_calloc(size_t(g.frames_wanted), 4));
    for (int t = 0; t < TIMES; t++)
        g.times[t] = static_cast<double *>(__libc_calloc(size_t(g.frames_wanted), sizeof(double)));
    void *warm[2];
    backtrace(warm, 2);  // loads the unwinder now, not inside a counted allocation
    std::atexit(report);
    g.started = true;
    g.counting = true;
}

double now_ms(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

void frame_end() {
    if (g.swaps++ == 0) {
        g.skip = number("FRAME_COUNT_SKIP", -1);
        g.frames_wanted = number("FRAME_COUNT_FRAMES", -1);
        g.exit_after = number("FRAME_COUNT_EXIT", 0) != 0;
    }
    double now[TIMES];
    for (int t = 0; t < TIMES; t++) now[t] = now_ms(kClocks[t]);
    if (g.counting) {
        for (int k = 0; k < COUNTS; k++) {
            uint64_t n = g.now[k].exchange(0);
            g.frames[k][g.recorded] = uint32_t(n);
            g.totals[k] += n;
        }
        for (int t = 0; t < TIMES; t++) g.times[t][g.recorded] = now[t] - g.last[t];
        if (++g.recorded >= g.frames_wanted) report();
    } else if (!g.started) {
        bool start = g.skip >= 0 ? g.swaps >= g.skip : access("frame_count.start", F_OK) == 0;
        if (start) counting_start();
    }
    for (int t = 0; t < TIMES; t++) g.last[t] = now[t];
}

template <typename F>
F next(const char *name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void count(Count what, uint64_t n = 1) {
    if (g.counting.load(std::memory_order_relaxed)) g.now[what] += n;
}

// Triangles a draw makes from n vertices (lists, strips and fans; other modes none).
void count_triangles(GLenum mode, GLsizei n) {
    if (!g.counting.load(std::memory_order_relaxed) || n < 3) return;
    uint64_t triangles = mode == GL_TRIANGLES                                   ? uint64_t(n) / 3
                         : mode == GL_TRIANGLE_STRIP || mode == GL_TRIANGLE_FAN ? uint64_t(n) - 2
                         : mode == GL_QUADS ? uint64_t(n) / 4 * 2
                                            : 0;
    g.now[TRIANGLES] += triangles;
}

constexpr bool matrix_4x4(const char *name) {
    const char *m4 = "glUniformMatrix4fv";
    for (int i = 0; m4[i] != 0; i++)
        if (name[i] != m4[i]) return false;
    return true;
}

// The uniform entry points under their ARB and core names, wrapped: each
// keeps the driver's own pointer.
#define COUNTED_UNIFORM(name, params, args)     \
    using name##_t = void(*) params;            \
    name##_t real_##name = nullptr;             \
    void counted_##name params {                \
        count(UNIFORMS);                        \
        if (matrix_4x4(#name)) count(MATRICES); \
        real_##name args;                       \
    }
// Each entry point, with the suffix of its name (ARB or none).
#define EVERY_UNIFORM(X, S)                                                                     \
    X(glUniform1i##S, (GLint l, GLint a), (l, a))                                               \
    X(glUniform1f##S, (GLint l, GLfloat a), (l, a))                                             \
    X(glUniform2f##S, (GLint l, GLfloat a, GLfloat b), (l, a, b))                               \
    X(glUniform3f##S, (GLint l, GLfloat a, GLfloat b, GLfloat d), (l, a, b, d))                 \
    X(glUniform4f##S, (GLint l, GLfloat a, GLfloat b, GLfloat d, GLfloat e), (l, a, b, d, e))   \
    X(glUniformMatrix2fv##S, (GLint l, GLsizei n, GLboolean t, const GLfloat *v), (l, n, t, v)) \
    X(glUniformMatrix3fv##S, (GLint l, GLsizei n, GLboolean t, const GLfloat *v), (l, n, t, v)) \
    X(glUniformMatrix4fv##S, (GLint l, GLsizei n, GLboolean t, const GLfloat *v), (l, n, t, v))
EVERY_UNIFORM(COUNTED_UNIFORM, ARB)
EVERY_UNIFORM(COUNTED_UNIFORM, )

// State entry points handed out by glXGetProcAddress[ARB], counted as state changes.
#define COUNTED_STATE(name, params, args) \
    using name##_t = void(*) params;      \
    name##_t real_##name = nullptr;       \
    void counted_##name params {          \
        count(STATES);                    \
        real_##name args;                 \
    }
#define EVERY_STATE(X)                                                                          \
    X(glUseProgramObjectARB, (GLhandleARB p), (p))                                              \
    X(glUseProgram, (GLuint p), (p))                                                            \
    X(glActiveTextureARB, (GLenum t), (t))                                                      \
    X(glActiveTexture, (GLenum t), (t))                                                         \
    X(glVertexAttribPointerARB,                                                                 \
      (GLuint i, GLint n, GLenum t, GLboolean b, GLsizei s, const void *p), (i, n, t, b, s, p)) \
    X(glEnableVertexAttribArrayARB, (GLuint i), (i))                                            \
    X(glDisableVertexAttribArrayARB, (GLuint i), (i))                                           \
    X(glBindBufferARB, (GLenum t, GLuint b), (t, b))                                            \
    X(glBindBuffer, (GLenum t, GLuint b), (t, b))
EVERY_STATE(COUNTED_STATE)

using Proc = void (*)();
Proc wrap(const char *name, Proc real) {
    if (real == nullptr) return real;
#define COUNTED_WRAP(fn, params, args)               \
    if (std::strcmp(name, #fn) == 0) {               \
        real_##fn = reinterpret_cast<fn##_t>(real);  \
        return reinterpret_cast<Proc>(counted_##fn); \
    }
    EVERY_UNIFORM(COUNTED_WRAP, ARB)
    EVERY_UNIFORM(COUNTED_WRAP, )
    EVERY_STATE(COUNTED_WRAP)
#undef COUNTED_WRAP
    return real;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void *malloc(size_t size) {
    note_allocation(__builtin_return_address(0));
    return __libc_malloc(size);
}

__attribute__((visibility("default"))) void *calloc(size_t count, size_t size) {
    note_allocation(__builtin_return_address(0));
    return __libc_calloc(count, size);
}

__attribute__((visibility("default"))) void *realloc(void *pointer, size_t size) {
    note_allocation(__builtin_return_address(0));
    return __libc_realloc(pointer, size);
}

// The swap's own allocations (the driver's) belong to the frame it ends.
__attribute__((visibility("default"))) void glXSwapBuffers(Display *display, GLXDrawable d) {
    static auto real = next<void (*)(Display *, GLXDrawable)>("glXSwapBuffers");
    if (real != nullptr) real(display, d);
    frame_end();
}

// The same on EGL (the Wayland binding). Declared by hand: the EGL headers
// are not needed for two pointers and a boolean.
__attribute__((visibility("default"))) unsigned eglSwapBuffers(void *display, void *surface) {
    static auto real = next<unsigned (*)(void *, void *)>("eglSwapBuffers");
    unsigned done = real != nullptr ? real(display, surface) : 0;
    frame_end();
    return done;
}

__attribute__((visibility("default"))) void glDrawArrays(GLenum mode, GLint first, GLsizei n) {
    static auto real = next<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    count(DRAWS);
    count_triangles(mode, n);
    real(mode, first, n);
}

__attribute__((visibility("default"))) void glDrawElements(GLenum mode, GLsizei n, GLenum type,
                                                           const void *indices) {
    static auto real = next<void (*)(GLenum, GLsizei, GLenum, const void *)>("glDrawElements");
    count(DRAWS);
    count_triangles(mode, n);
    real(mode, n, type, indices);
}

// The GL 1.x state entry points the toolkit calls from libGL directly.
#define COUNTED_GL1(name, params, args)                       \
    __attribute__((visibility("default"))) void name params { \
        static auto real = next<void(*) params>(#name);       \
        count(STATES);                                        \
        real args;                                            \
    }
COUNTED_GL1(glBindTexture, (GLenum target, GLuint texture), (target, texture))
COUNTED_GL1(glBlendFunc, (GLenum source, GLenum destination), (source, destination))
COUNTED_GL1(glEnable, (GLenum capability), (capability))
COUNTED_GL1(glDisable, (GLenum capability), (capability))
#undef COUNTED_GL1

__attribute__((visibility("default"))) Proc glXGetProcAddressARB(const GLubyte *name) {
    static auto real = next<Proc (*)(const GLubyte *)>("glXGetProcAddressARB");
    return wrap(reinterpret_cast<const char *>(name), real(name));
}

__attribute__((visibility("default"))) Proc glXGetProcAddress(const GLubyte *name) {
    static auto real = next<Proc (*)(const GLubyte *)>("glXGetProcAddress");
    return wrap(reinterpret_cast<const char *>(name), real(name));
}

__attribute__((visibility("default"))) Proc eglGetProcAddress(const char *name) {
    static auto real = next<Proc (*)(const char *)>("eglGetProcAddress");
    return wrap(name, real(name));
}

}  // extern "C"
