// frame_meter.so: loaded with LD_PRELOAD into any GL program on X (ours or a
// peer's) to measure its frames from outside, the same way for every program.
// A frame ends at glXSwapBuffers. Per frame it records the wall time, the CPU
// time of the thread that swaps (the main thread) and of the whole process
// (the software renderer's threads included), the draw calls and the
// uniform-matrix uploads that reached GL, and the heap allocations, those
// called from the program's own executable counted apart. After
// FRAME_METER_WARMUP frames (default 30) it measures FRAME_METER_FRAMES
// (default 200), writes one line of "key value" pairs to FRAME_METER_REPORT
// (default frame_meter.txt) and ends the process.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <GL/gl.h>
#include <GL/glx.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
}

namespace {

constexpr int kMaxFrames = 100000;

struct Frame {
    double wall_ms, main_cpu_ms, process_cpu_ms;
    uint32_t draws, matrix_uploads, allocations, own_allocations;
};

struct Meter {
    int warmup = 30, frames = 200, seen = 0;
    const char *report = "frame_meter.txt";
    double wall = 0, main_cpu = 0, process_cpu = 0;  // at the last swap
    Frame current = {};
    Frame *measured = nullptr;  // allocated at load, before the program runs
    int measured_count = 0;
    uintptr_t exe_begin = 0, exe_end = 0;  // the executable's code
    // Allocation sites of the measured frames: return address -> count.
    static constexpr int kSites = 4096;
    uintptr_t site[kSites] = {};
    uint32_t site_count[kSites] = {};
};
constinit Meter m;  // constant-initialised: ready before any constructor runs

double now_ms(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

int env_int(const char *name, int fallback) {
    const char *v = getenv(name);
    int n = v != nullptr ? atoi(v) : 0;
    return n > 0 ? std::min(n, kMaxFrames) : fallback;
}

int find_executable(dl_phdr_info *info, size_t, void *) {
    // the first object is the executable itself
    for (int i = 0; i < info->dlpi_phnum; i++) {
        const ElfW(Phdr) &p = info->dlpi_phdr[i];
        if (p.p_type != PT_LOAD || (p.p_flags & PF_X) == 0) continue;
        m.exe_begin = info->dlpi_addr + p.p_vaddr;
        m.exe_end = m.exe_begin + p.p_memsz;
    }
    return 1;
}

__attribute__((constructor)) void meter_start() {
    m.warmup = env_int("FRAME_METER_WARMUP", 30);
    m.frames = env_int("FRAME_METER_FRAMES", 200);
    if (const char *r = getenv("FRAME_METER_REPORT")) m.report = r;
    m.measured = static_cast<Frame *>(__libc_calloc(size_t(m.frames), sizeof(Frame)));
    dl_iterate_phdr(find_executable, nullptr);
}

void count_allocation(void *caller) {
    m.current.allocations++;
    uintptr_t a = reinterpret_cast<uintptr_t>(caller);
    if (a >= m.exe_begin && a < m.exe_end) m.current.own_allocations++;
    if (m.seen <= m.warmup) return;
    for (uint32_t h = uint32_t((a >> 2) * 2654435761u) % Meter::kSites, probe = 0; probe < 16;
         probe++, h = (h + 1) % Meter::kSites) {
        if (m.site[h] == a || m.site[h] == 0) {
            m.site[h] = a;
            m.site_count[h]++;
            return;
        }
    }
}

// The busiest allocation sites, as "module:function" with allocations per frame.
void write_sites(FILE *f) {
    for (int rank = 0; rank < 5; rank++) {
        int best = -1;
        for (int i = 0; i < Meter::kSites; i++)
            if (m.site_count[i] > 0 && (best < 0 || m.site_count[i] > m.site_count[best])) best = i;
        if (best < 0) break;
        Dl_info info = {};
        dladdr(reinterpret_cast<void *>(m.site[best]), &info);
        const char *module = info.dli_fname != nullptr ? strrchr(info.dli_fname, '/') : nullptr;
        fprintf(f, " site%d %s:%s %.2f", rank, module != nullptr ? module + 1 : "?",
                info.dli_sname != nullptr ? info.dli_sname : "?",
                double(m.site_count[best]) / m.measured_count);
        m.site_count[best] = 0;
    }
}

template <typename T>
T next(const char *name) {
    return reinterpret_cast<T>(dlsym(RTLD_NEXT, name));
}

double median(double Frame::*field) {
    static double values[kMaxFrames];
    for (int i = 0; i < m.measured_count; i++) values[i] = m.measured[i].*field;
    std::sort(values, values + m.measured_count);
    return values[m.measured_count / 2];
}

double mean(uint32_t Frame::*field) {
    double sum = 0;
    for (int i = 0; i < m.measured_count; i++) sum += m.measured[i].*field;
    return sum / m.measured_count;
}

void write_report() {
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    char temporary[4096];
    snprintf(temporary, sizeof temporary, "%s.part", m.report);
    FILE *f = fopen(temporary, "w");
    if (f == nullptr) {
        perror("frame_meter: report");
        return;
    }
    fprintf(f,
            "frames %d samples %d wall_ms %.4f main_cpu_ms %.4f process_cpu_ms %.4f draws %.2f "
            "matrix_uploads %.2f allocations %.2f own_allocations %.2f",
            m.measured_count, samples, median(&Frame::wall_ms), median(&Frame::main_cpu_ms),
            median(&Frame::process_cpu_ms), mean(&Frame::draws), mean(&Frame::matrix_uploads),
            mean(&Frame::allocations), mean(&Frame::own_allocations));
    write_sites(f);
    fprintf(f, "\n");
    if (fclose(f) == 0) rename(temporary, m.report);
}

void frame_end() {
    double wall = now_ms(CLOCK_MONOTONIC), main_cpu = now_ms(CLOCK_THREAD_CPUTIME_ID),
           process_cpu = now_ms(CLOCK_PROCESS_CPUTIME_ID);
    if (m.seen++ >= m.warmup) {
        Frame &f = m.measured[m.measured_count++];
        f = m.current;
        f.wall_ms = wall - m.wall;
        f.main_cpu_ms = main_cpu - m.main_cpu;
        f.process_cpu_ms = process_cpu - m.process_cpu;
    }
    m.current = {};
    m.wall = wall, m.main_cpu = main_cpu, m.process_cpu = process_cpu;
    if (m.measured_count == m.frames) {
        write_report();
        _exit(0);
    }
}

using MatrixUpload = void (*)(GLint, GLsizei, GLboolean, const GLfloat *);
MatrixUpload real_matrix_upload_arb, real_matrix_upload;

void matrix_upload_arb(GLint l, GLsizei n, GLboolean t, const GLfloat *v) {
    m.current.matrix_uploads++;
    real_matrix_upload_arb(l, n, t, v);
}
void matrix_upload(GLint l, GLsizei n, GLboolean t, const GLfloat *v) {
    m.current.matrix_uploads++;
    real_matrix_upload(l, n, t, v);
}

using ProcLookup = void (*(*)(const GLubyte *))();
__GLXextFuncPtr wrap_lookup(ProcLookup real, const GLubyte *name) {
    __GLXextFuncPtr p = real(name);
    const char *n = reinterpret_cast<const char *>(name);
    if (p != nullptr && strcmp(n, "glUniformMatrix4fvARB") == 0) {
        real_matrix_upload_arb = reinterpret_cast<MatrixUpload>(p);
        return reinterpret_cast<__GLXextFuncPtr>(matrix_upload_arb);
    }
    if (p != nullptr && strcmp(n, "glUniformMatrix4fv") == 0) {
        real_matrix_upload = reinterpret_cast<MatrixUpload>(p);
        return reinterpret_cast<__GLXextFuncPtr>(matrix_upload);
    }
    return p;
}

}  // namespace

extern "C" {

void glXSwapBuffers(Display *display, GLXDrawable drawable) {
    static auto real = next<void (*)(Display *, GLXDrawable)>("glXSwapBuffers");
    real(display, drawable);
    frame_end();
}

__GLXextFuncPtr glXGetProcAddressARB(const GLubyte *name) {
    static auto real = next<ProcLookup>("glXGetProcAddressARB");
    return wrap_lookup(real, name);
}
__GLXextFuncPtr glXGetProcAddress(const GLubyte *name) {
    static auto real = next<ProcLookup>("glXGetProcAddress");
    return wrap_lookup(real, name);
}

void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    static auto real = next<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    m.current.draws++;
    real(mode, first, count);
}
void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void *indices) {
    static auto real = next<void (*)(GLenum, GLsizei, GLenum, const void *)>("glDrawElements");
    m.current.draws++;
    real(mode, count, type, indices);
}

void *malloc(size_t size) {
    count_allocation(__builtin_return_address(0));
    return __libc_malloc(size);
}
void *calloc(size_t n, size_t size) {
    count_allocation(__builtin_return_address(0));
    return __libc_calloc(n, size);
}
void *realloc(void *p, size_t size) {
    count_allocation(__builtin_return_address(0));
    return __libc_realloc(p, size);
}

}  // extern "C"

// operator new reaches malloc from the C++ runtime; the caller that counts is
// the one that called new.
void *operator new(size_t size) {
    count_allocation(__builtin_return_address(0));
    void *p = __libc_malloc(size ? size : 1);
    if (p == nullptr) abort();
    return p;
}
void *operator new[](size_t size) {
    count_allocation(__builtin_return_address(0));
    void *p = __libc_malloc(size ? size : 1);
    if (p == nullptr) abort();
    return p;
}
