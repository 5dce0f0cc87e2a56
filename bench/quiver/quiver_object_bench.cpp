// 3D icons drawn per second on a real context, and what each draw sends to GL:
//   xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX +render -noreset" ./quiver_object_bench
// Counters per icon: draws (glDrawArrays), uniforms (glUniform calls of the
// icon shader), matrices (opal's matrix uploads for it), shader sets.
#include "quiver.h"

#include "flat_view.h"
#include "gl_bench_main.h"
#include "o_internal.h"
#include "q_object.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr uint kColumns = 14;

struct Scene {
    FlatView view;
    std::vector<HPointer> pointers = std::vector<HPointer>(256);
    HInputState input = {};
    Scene() {
        glEnable(GL_DEPTH_TEST);
        input.pointers = pointers.data();
        input.pointer_count = 1;
        input.delta_time = 0.016;
        input.mode = HAM_DRAW;
        pointers[0].pointer_x = 0.1f;
        pointers[0].pointer_y = 0.05f;
    }
    ~Scene() { glDisable(GL_DEPTH_TEST); }
};

void report(benchmark::State &state, const QObjectCounters &before, uint64_t matrices_before,
            int64_t icons) {
    const QObjectCounters *after = q_object_counters();
    double n = double(icons);
    state.counters["matrices/icon"] = double(opal::counters.matrix_uploads - matrices_before) / n;
    state.counters["draws/icon"] = double(after->draws - before.draws) / n;
    state.counters["uniforms/icon"] = double(after->uniform_uploads - before.uniform_uploads) / n;
    state.counters["shader_sets/icon"] = double(after->shader_sets - before.shader_sets) / n;
    state.SetItemsProcessed(icons);
}

// One frame of the gallery's icon page: all 82 icons in a grid, the pointer
// among them (every icon a different flatness), then glFinish.
void BM_IconPageFrame(benchmark::State &state) {
    Scene scene;
    QObjectCounters before = *q_object_counters();
    uint64_t matrices = opal::counters.matrix_uploads;
    int64_t icons = 0;
    for (auto _ : state) {
        scene.input.frame_number++;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (uint i = 0; i < QUIVER_OBJECT_COUNT; i++) {
            float x = -0.88f + 0.135f * float(i % kColumns),
                  y = 0.4f - 0.185f * float(i / kColumns);
            quiver_object_draw(&scene.input, i, x, y, 0, 0.085f, 0, nullptr);
        }
        glFinish();
        icons += QUIVER_OBJECT_COUNT;
    }
    report(state, before, matrices, icons);
}
BENCHMARK(BM_IconPageFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same icon over and over at full depth (a row of manipulator handles):
// nothing but the matrices changes between draws.
void BM_IconSameState(benchmark::State &state) {
    Scene scene;
    QObjectCounters before = *q_object_counters();
    uint64_t matrices = opal::counters.matrix_uploads;
    int64_t icons = 0;
    const uint icon = uint(state.range(0));
    for (auto _ : state) {
        scene.input.frame_number++;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int i = 0; i < 100; i++)
            quiver_object_draw(&scene.input, icon, -0.9f + 0.018f * float(i), 0, 0, 0.05f, 1,
                               nullptr);
        glFinish();
        icons += 100;
    }
    report(state, before, matrices, icons);
}
// Arg: icon number (5: a point handle of 1920 vertices, 13: a ring mark of 60).
BENCHMARK(BM_IconSameState)->Arg(5)->Arg(13)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv) { return quiver_gl_bench_main(argc, argv); }
