// Background panels drawn per second on a real context, with the draws and
// uniform uploads each costs (run under Xvfb):
//   xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX" ./quiver_background_bench
// Wall time with glFinish per iteration, so llvmpipe's own threads count.
// Panels are 0.5 x 0.4 of a view two units wide (200 x 160 pixels here).
#include "quiver.h"

#include "flat_view.h"
#include "gl_bench_main.h"
#include "q_background.h"

#include <benchmark/benchmark.h>

namespace {

HPointer g_pointers[256];
HInputState g_input;
int g_id;

// A flat view in which pointer space is the plane z = 0, one frame's draw pass.
struct Scene {
    FlatView view;
    QBackgroundCounters start;
    Scene() {
        g_input.pointers = g_pointers;
        g_input.pointer_count = 1;
        g_input.delta_time = 1.0 / 60;
        g_input.mode = HAM_DRAW;
        g_input.frame_number++;
        g_pointers[0].button[0] = TRUE;  // a lit panel
        start = q_background_counters();
    }
    // Per panel: draws and uniform uploads (the lights move once per frame, so
    // after the first panel of a frame only what differs is sent).
    void finish(benchmark::State &state, int64_t panels) {
        QBackgroundCounters end = q_background_counters();
        double n = double(panels > 0 ? panels : 1);
        state.counters["draws_per_panel"] = double(end.draws - start.draws) / n;
        state.counters["uniforms_per_panel"] =
            double(end.uniform_uploads - start.uniform_uploads) / n;
        state.SetItemsProcessed(panels);
    }
};

void BM_Card(benchmark::State &state) {
    Scene scene;
    for (auto _ : state) {
        quiver_background_square_draw(&g_input, &g_id, -0.25f, -0.2f, 0.5f, 0.4f, 0.5f, 0.1f, 1);
        glFinish();
    }
    scene.finish(state, int64_t(state.iterations()));
}
BENCHMARK(BM_Card)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Arg: shapes batched into one flush.
void BM_ShapesFlushed(benchmark::State &state) {
    Scene scene;
    const int shapes = int(state.range(0));
    for (auto _ : state) {
        for (int s = 0; s < shapes; s++) {
            float x = -0.9f + 1.8f * float(s % 8) / 8, y = -0.7f + 1.4f * float(s / 8) / 8;
            quiver_background_shape_draw(&g_input, &g_id, x, y, x + 0.2f, y, x + 0.2f, y + 0.15f, x,
                                         y + 0.15f, 1, 0, 0, nullptr, 0.7f);
        }
        quiver_background_polygon_flush(&g_input);
        glFinish();
    }
    scene.finish(state, int64_t(state.iterations()) * shapes);
}
BENCHMARK(BM_ShapesFlushed)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Arg: timer in percent; at 50 a 0.7 x 0.35 image is ten flipping tiles.
void BM_Image(benchmark::State &state) {
    Scene scene;
    static GLuint texture = 0;
    if (texture == 0) {
        const uint8_t grey[4] = {128, 128, 128, 255};
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, grey);
        o_state_forget();
    }
    const float timer = float(state.range(0)) / 100;
    for (auto _ : state) {
        quiver_background_image_draw(&g_input, &g_id, -0.35f, -0.2f, 0.7f, 0.35f, 0, 0, 1, 1, timer,
                                     nullptr, texture);
        glFinish();
    }
    scene.finish(state, int64_t(state.iterations()));
}
BENCHMARK(BM_Image)->Arg(100)->Arg(50)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Ring8(benchmark::State &state) {
    Scene scene;
    for (auto _ : state) {
        quiver_background_ring_draw(&g_input, 8, 0, 0, 1, 2);
        glFinish();
    }
    scene.finish(state, int64_t(state.iterations()));
}
BENCHMARK(BM_Ring8)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv) { return quiver_gl_bench_main(argc, argv); }
