// The main of a quiver benchmark that draws: benchmarks run on a real window
// and context of 800 x 600 with the toolkit's drawing parts started, after
// the benchmark's own start (when it has one) on that context.
#pragma once

#include "gl_start.h"

#include <benchmark/benchmark.h>

inline int quiver_gl_bench_main(int argc, char **argv, void (*start)() = nullptr) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    quiver_gl_start(800, 600);
    if (start != nullptr) start();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
