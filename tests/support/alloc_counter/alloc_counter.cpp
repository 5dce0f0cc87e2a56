// Heap allocations of a program, counted by caller over a window of frames:
// loaded with LD_PRELOAD, it sees every malloc, calloc and realloc and every
// buffer swap. Counting starts at the first swap after the file
// "alloc_count.start" appears in the working directory and ends
// ALLOC_COUNT_FRAMES swaps later (default 120); then "alloc_count.txt" gets
//   frames N
//   ours N      allocations whose first caller outside the C and C++ runtimes
//               is the program itself (our code is linked into it)
//   others N    the GL driver's, Xlib's and other libraries' own
// and, for the first few of ours, the callers (symbol or program offset).
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
}

namespace {

constexpr int kDepth = 24, kKept = 8;

struct Range {
    uintptr_t start, end;
};

struct Counter {
    Range program[16];
    int program_ranges = 0;
    uintptr_t program_base = 0;
    long frames_wanted = 120;
    std::atomic<bool> counting{false};
    std::atomic<bool> done{false};
    long swaps_counted = 0;
    std::atomic<long> ours{0}, others{0};
    void *kept[kKept][kDepth] = {};
    int kept_depth[kKept] = {};
    std::atomic<int> kept_count{0};
};

Counter g;
thread_local bool g_inside = false;

int program_ranges(dl_phdr_info *info, size_t, void *) {
    // The first object listed is the program itself.
    g.program_base = info->dlpi_addr;
    for (int i = 0; i < info->dlpi_phnum && g.program_ranges < 16; i++) {
        const ElfW(Phdr) &segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        g.program[g.program_ranges++] = {start, start + segment.p_memsz};
    }
    return 1;
}

bool in_program(void *address) {
    auto a = reinterpret_cast<uintptr_t>(address);
    for (int i = 0; i < g.program_ranges; i++)
        if (a >= g.program[i].start && a < g.program[i].end) return true;
    return false;
}

bool in_runtime(void *address) {
    Dl_info info;
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return false;
    const char *runtimes[] = {"libc.so", "libstdc++", "libgcc_s", "ld-linux", "alloc_counter"};
    for (const char *name : runtimes)
        if (std::strstr(info.dli_fname, name) != nullptr) return true;
    return false;
}

void note() {
    if (!g.counting.load(std::memory_order_relaxed) || g_inside) return;
    g_inside = true;
    void *frames[kDepth];
    int depth = backtrace(frames, kDepth);
    bool ours = false;
    for (int i = 1; i < depth; i++) {
        if (in_program(frames[i])) {
            ours = true;
            break;
        }
        if (!in_runtime(frames[i])) break;
    }
    if (ours) {
        g.ours++;
        int slot = g.kept_count++;
        if (slot < kKept) {
            std::memcpy(g.kept[slot], frames, sizeof frames);
            g.kept_depth[slot] = depth;
        }
    } else {
        g.others++;
    }
    g_inside = false;
}

void report() {
    int fd = open("alloc_count.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    dprintf(fd, "frames %ld\nours %ld\nothers %ld\n", g.swaps_counted, g.ours.load(),
            g.others.load());
    int kept = g.kept_count.load() < kKept ? g.kept_count.load() : kKept;
    for (int k = 0; k < kept; k++) {
        dprintf(fd, "ours at:");
        for (int i = 1; i < g.kept_depth[k]; i++) {
            Dl_info info;
            if (in_program(g.kept[k][i]))
                dprintf(fd, " +0x%lx", reinterpret_cast<uintptr_t>(g.kept[k][i]) - g.program_base);
            else if (dladdr(g.kept[k][i], &info) != 0 && info.dli_sname != nullptr)
                dprintf(fd, " %s", info.dli_sname);
            else
                dprintf(fd, " ?");
        }
        dprintf(fd, "\n");
    }
    close(fd);
}

// Made when counting starts, outside any allocation.
void counting_start() {
    dl_iterate_phdr(program_ranges, nullptr);
    if (const char *frames = getenv("ALLOC_COUNT_FRAMES")) g.frames_wanted = atol(frames);
    void *warm[2];
    backtrace(warm, 2);  // loads the unwinder now, not inside a counted allocation
    g.counting = true;
}

}  // namespace

extern "C" {

void *malloc(size_t size) {
    note();
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size) {
    note();
    return __libc_calloc(count, size);
}

void *realloc(void *pointer, size_t size) {
    note();
    return __libc_realloc(pointer, size);
}

// Frames are counted at the program's buffer swaps.
void glXSwapBuffers(void *display, unsigned long drawable) {
    using Swap = void (*)(void *, unsigned long);
    static Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    if (g.counting) {
        if (++g.swaps_counted >= g.frames_wanted) {
            g.counting = false;
            report();
            g.done = true;
        }
    } else if (!g.done && access("alloc_count.start", F_OK) == 0) {
        counting_start();
    }
    if (real != nullptr) real(display, drawable);
}
}
