// One frame of the platform core on the fake window system: the message
// drain, clock, pointer update and the three passes around an empty action,
// without any window-system or GL cost.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "h_fake.h"
#include "h_internal.h"
#include "hatch.h"
#include "scratch_directory.h"

namespace {

void EmptyAction(HInputState *input, void *) { benchmark::DoNotOptimize(input->mode); }

// Starts the platform in a scratch directory; the benchmark's own report
// must still reach the terminal, so the streams are put back afterwards.
void StartPlatform() {
    static const std::filesystem::path dir = scratch_directory_make("hatch_core_bench");
    std::filesystem::current_path(dir);
    int out = dup(STDOUT_FILENO), err = dup(STDERR_FILENO);
    h_fake_reset();
    hatch_init(0, 0, nullptr, 800, 600, 0, FALSE, "bench");
    fflush(stdout);
    fflush(stderr);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    close(out);
    close(err);
    hatch_action_func_set(EmptyAction, nullptr);
    h_main_loop_begin();
    h_fake().log_enabled = false;
}

void BM_FrameIdle(benchmark::State &state) {
    StartPlatform();
    for (auto _ : state) {
        h_fake().counter += 16666667;
        h_main_loop_frame();
    }
}
BENCHMARK(BM_FrameIdle);

// A busy frame: a mouse move, a key press and release with its character,
// a wheel step and two touch points moving.
void BM_FrameWithInput(benchmark::State &state) {
    StartPlatform();
    h_fake_touch({{40000, 30000, 1, H_TOUCHEVENTF_DOWN}, {20000, 30000, 2, H_TOUCHEVENTF_DOWN}});
    h_main_loop_frame();
    int step = 0;
    for (auto _ : state) {
        step++;
        h_fake().counter += 16666667;
        h_fake().cursor_x = 400 + step % 50;
        h_fake_push(H_WM_MOUSEMOVE);
        h_fake_key('A', true);
        h_fake_push(H_WM_CHAR, 'a');
        h_fake_key('A', false);
        h_fake_wheel(120);
        h_fake_touch({{40000 + step % 100, 30000, 1, H_TOUCHEVENTF_MOVE},
                      {20000, 30000 + step % 100, 2, H_TOUCHEVENTF_MOVE}});
        h_fake().default_handled.clear();
        h_fake().touch_handles_closed.clear();
        h_main_loop_frame();
    }
}
BENCHMARK(BM_FrameWithInput);

// A fast clicker: a press and its release before every other frame, among
// moves; each release waits for the next frame (the held input replayed).
void BM_FrameWithClicks(benchmark::State &state) {
    StartPlatform();
    int step = 0;
    for (auto _ : state) {
        step++;
        h_fake().counter += 16666667;
        h_fake().cursor_x = 400 + step % 50;
        h_fake_push(H_WM_MOUSEMOVE);
        if (step % 2 == 0) {
            h_fake_push(H_WM_LBUTTONDOWN);
            h_fake_push(H_WM_MOUSEMOVE);
            h_fake_push(H_WM_LBUTTONUP);
        }
        h_fake().default_handled.clear();
        h_main_loop_frame();
    }
}
BENCHMARK(BM_FrameWithClicks);

}  // namespace

BENCHMARK_MAIN();
