// Frames per second of the platform's loop on a real binding at 800 x 600 (the
// one HATCH_PLATFORM picks, X11 by default under Xvfb): one iteration is one
// whole frame (message drain, clock, pointers, the three passes, glFinish and
// the buffer swap), paced by the binding (swap interval 1) and unpaced (0).
// The start-up (hatch_init to the end of the first frame) is printed first.
// Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build-bench/bench/hatch_x11/hatch_x11_bench
// bench/hatch_wayland/bindings_bench.sh runs it on X11 and on Wayland in one run.
#include "h_internal.h"
#include "scratch_directory.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void empty_action(HInputState *, void *) {}

void clear_action(HInputState *input, void *) {
    if (input->mode == HAM_DRAW) glClear(GL_COLOR_BUFFER_BIT);
}

void run_frames(benchmark::State &state, HActionFunc action) {
    hatch_action_func_set(action, nullptr);
    for (auto _ : state)
        if (!h_main_loop_frame()) state.SkipWithError("the window closed");
    state.SetItemsProcessed(state.iterations());  // with real time: frames per second
}

void BM_FrameEmptyAction(benchmark::State &state) { run_frames(state, empty_action); }
void BM_FrameClearOnly(benchmark::State &state) { run_frames(state, clear_action); }
// What a frame costs without waiting for the display.
void BM_FrameClearUnpaced(benchmark::State &state) {
    h_ws.swap_interval_set(0);
    run_frames(state, clear_action);
    h_ws.swap_interval_set(1);
}
BENCHMARK(BM_FrameEmptyAction)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_FrameClearOnly)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_FrameClearUnpaced)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    // hatch_init writes its files into the working directory and takes the
    // streams; run it in a directory of its own and keep the report visible.
    std::filesystem::path dir = scratch_directory_make("hatch_x11_bench");
    if (dir.empty()) {
        std::perror("hatch_x11_bench: no scratch directory");
        return 1;
    }
    std::filesystem::current_path(dir);
    int saved_out = dup(1), saved_err = dup(2);
    auto start = std::chrono::steady_clock::now();
    hatch_init(0, argc, argv, 800, 600, 0, FALSE, "Hatch Frame Benchmark");
    hatch_action_func_set(clear_action, nullptr);
    h_main_loop_begin();
    h_main_loop_frame();
    double startup_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(saved_out, 1);
    dup2(saved_err, 2);
    std::printf("startup_ms %.2f (hatch_init to the end of the first frame, %s)\n", startup_ms,
                h_ws.name);
    std::fflush(stdout);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(dir);
    return 0;
}
