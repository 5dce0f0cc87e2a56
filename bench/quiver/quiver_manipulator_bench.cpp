// 512 point manipulators per frame on a real context, in a grid before a
// turned camera: the event pass (hit testing every pointer against the 512
// handles, then 512 grab cycles) and the draw pass (512 handle icons and
// their elements), in CPU milliseconds per frame. Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX +render -noreset" ./quiver_manipulator_bench
// Counters per frame: draws (icon glDrawArrays), elements registered, and
// heap allocations made while the passes ran (counted in-process by
// allocation_count.h), ours apart from the GL driver's.
#include "quiver.h"

#include "gl_bench_main.h"
#include "pass_totals.h"
#include "q_object.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kHandles = 512, kColumns = 32;

struct Scene {
    float points[kHandles][3];
    HPointer pointers[256] = {};
    HInputState input = {};
    OMatrix camera;
};
Scene scene;

void setup() {
    quiver_object_init();
    for (int i = 0; i < kHandles; i++) {
        scene.points[i][0] = -3.1f + 0.2f * float(i % kColumns);
        scene.points[i][1] = 0;
        scene.points[i][2] = -1.5f + 0.2f * float(i / kColumns);
    }
    scene.input.pointers = scene.pointers;
    scene.input.pointer_count = 1;
    scene.input.user_count = 2;
    scene.input.delta_time = 1.0 / 60;
    scene.pointers[0].button_count = 3;
    o_matrix_identity(&scene.camera);
    o_matrix_frustum(&scene.camera, -0.05f, 0.05f, -0.0375f, 0.0375f, 0.05f, 100);
    o_matrix_translate(&scene.camera, 0, 0, -5);
    o_matrix_rotate(&scene.camera, 35, 1, 0, 0);
    o_matrix_rotate(&scene.camera, -20, 0, 1, 0);
    glViewport(0, 0, 800, 600);
    glEnable(GL_DEPTH_TEST);
}

void pass(HActionMode mode) {
    scene.input.mode = mode;
    for (int i = 0; i < kHandles; i++)
        quiver_manipulator_point(&scene.input, &scene.camera, scene.points[i], scene.points[i], 1);
}

// The mouse over handle 200, or holding it and circling while held.
void pointer_step(bool dragging, int frame) {
    HPointer &p = scene.pointers[0];
    p.last_button[0] = p.button[0];
    p.button[0] = dragging;
    float screen[2] = {0, 0};
    if (frame == 0 || !dragging) o_matrix_screen_position(&scene.camera, scene.points[200], screen);
    const float x =
        dragging && frame > 0 ? p.pointer_x + 0.01f * float((frame % 40) < 20 ? 1 : -1) : screen[0];
    const float y = dragging && frame > 0 ? p.pointer_y : screen[1];
    p.delta_pointer_x = x - p.pointer_x;
    p.delta_pointer_y = y - p.pointer_y;
    p.pointer_x = x;
    p.pointer_y = y;
}

// Whole frames (event, draw and main passes, then glFinish); the event and
// draw passes' CPU time of this thread are counters of their own.
void frames(benchmark::State &state, bool dragging) {
    // a frame first, so there are elements to hit and the grab has happened
    int frame = 0;
    pointer_step(dragging, frame++);
    scene.input.frame_number++;
    pass(HAM_EVENT);
    pass(HAM_DRAW);
    const uint64_t draws_before = q_object_counters()->draws;
    PassTotals totals;
    for (auto _ : state) {
        pointer_step(dragging, frame++);
        scene.input.frame_number++;
        totals.frame(pass);
    }
    const double n = double(state.iterations());
    totals.report(state);
    state.counters["draws/frame"] = double(q_object_counters()->draws - draws_before) / n;
    if (dragging) {  // let go
        scene.pointers[0].last_button[0] = TRUE;
        scene.pointers[0].button[0] = FALSE;
        scene.input.frame_number++;
        pass(HAM_EVENT);
    }
}

// The mouse resting over one of the handles.
void BM_PointManipulators512(benchmark::State &state) { frames(state, false); }
// The mouse holding one of them and moving it back and forth.
void BM_PointManipulators512Dragging(benchmark::State &state) { frames(state, true); }
BENCHMARK(BM_PointManipulators512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointManipulators512Dragging)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return quiver_gl_bench_main(argc, argv, setup); }
