// Totals over a benchmark's frames of the toolkit's passes: the event and
// draw passes' CPU time of this thread, the elements registered and the heap
// allocations made while the passes ran (ours apart from the GL driver's).
// Includes allocation_count.h, so a benchmark program includes it once.
#pragma once

#include "quiver.h"

#include "allocation_count.h"

#include <benchmark/benchmark.h>

#include <time.h>

inline double thread_ms() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

struct PassTotals {
    long elements = 0, ours = 0, others = 0;
    double event_ms = 0, draw_ms = 0;

    // One frame: pass(HAM_EVENT), pass(HAM_DRAW), pass(HAM_MAIN), then glFinish.
    template <class Pass>
    void frame(Pass &&pass) {
        const long ours_before = allocation_count_ours(), others_before = allocation_count_others();
        const double t0 = thread_ms();
        pass(HAM_EVENT);
        const double t1 = thread_ms();
        pass(HAM_DRAW);
        const double t2 = thread_ms();
        pass(HAM_MAIN);
        ours += allocation_count_ours() - ours_before;
        others += allocation_count_others() - others_before;
        event_ms += t1 - t0;
        draw_ms += t2 - t1;
        uint count = 0;
        quiver_element_list_get(&count);
        elements += count;
        glFinish();
    }

    // The per-frame counters every such benchmark reports.
    void report(benchmark::State &state) const {
        const double n = double(state.iterations());
        state.counters["event_cpu_ms"] = event_ms / n;
        state.counters["draw_cpu_ms"] = draw_ms / n;
        state.counters["elements/frame"] = double(elements) / n;
        state.counters["our_allocs/frame"] = double(ours) / n;
        state.counters["driver_allocs/frame"] = double(others) / n;
    }
};
