// Per-draw costs on the real driver: queued lines, pool-bound draws and the
// matrix upload with and without its caches. Run under Xvfb; LP_NUM_THREADS=0
// makes llvmpipe draw on the calling thread, which gives steadier figures:
//   LP_NUM_THREADS=0 xvfb-run -a -s "-screen 0 1280x1024x24" ./opal_bench
#include "gl_session.h"
#include "hatch.h"
#include "o_internal.h"

#include <benchmark/benchmark.h>

namespace {

OMatrix view;

void view_reset() {
    o_matrix_identity(&view);
    o_matrix_frustum(&view, -1, 1, -0.75f, 0.75f, 1, 100);
    o_matrix_translate(&view, 0, 0, -2);
    o_matrix_set(&view);
}

// Short lines keep rasterisation out of the figure; glFinish per batch keeps
// the driver from piling up work past the timer. Wall time: llvmpipe draws
// on threads of its own.
void BM_Line3d(benchmark::State &state) {
    view_reset();
    for (auto _ : state) {
        for (int i = 0; i < 512; i++) {
            const float x = -1.0f + static_cast<float>(i) / 256.0f;
            o_primitive_line_3d(x, 0, 0, x, 0.01f, 0, 1, 1, 1, 1);
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_Line3d)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One small triangle pair per draw. Arg 0: the calling order every draw in
// the system uses (set, bind, upload, draw) with an unchanged matrix; 1: the
// same with a translate before every draw (a new product to compute and
// send); 2: glDrawArrays alone, the driver's floor; 3: set and draw; 4: bind
// and draw.
void BM_PoolDrawArrays(benchmark::State &state) {
    view_reset();
    o_matrix_scale(nullptr, 0.01f, 0.01f, 0.01f);  // a few pixels: time the call, not the fill
    const int64_t mode = state.range(0);
    const bool moving = mode == 1;
    o_shader_set(o_shader_color_primitive);
    o_array_bind(o_pool_unit_quad);
    o_shader_matrices_update();
    constexpr int draws = 256;
    const uint64_t uploads = opal::counters.matrix_uploads;
    for (auto _ : state) {
        for (int i = 0; i < draws; i++) {
            if (moving) o_matrix_translate(nullptr, (i & 1) ? 0.1f : -0.1f, 0, 0);
            if (mode <= 1 || mode == 3) o_shader_set(o_shader_color_primitive);
            if (mode <= 1 || mode == 4) o_array_bind(o_pool_unit_quad);
            if (mode <= 1) o_shader_matrices_update();
            glDrawArrays(GL_TRIANGLES, 0, 6);
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * draws);
    state.counters["uploads/draw"] = static_cast<double>(opal::counters.matrix_uploads - uploads) /
                                     static_cast<double>(state.iterations() * draws);
}
BENCHMARK(BM_PoolDrawArrays)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// o_shader_matrices_update alone on the reflective shader (NormalMatrix and
// ModelViewProjectionMatrix). Arg 0: nothing changed (product cached, upload
// skipped); 1: product invalidated, same values (recompute, upload skipped);
// 2: alternating matrices (recompute and upload every call).
void BM_MatricesUpdate(benchmark::State &state) {
    view_reset();
    OMatrix other = view;
    o_matrix_translate(&other, 0.001f, 0, 0);
    o_shader_set(o_shader_color_reflect_primitive);
    const int64_t mode = state.range(0);
    const opal::Counters before = opal::counters;
    bool flip = false;
    for (auto _ : state) {
        if (mode == 1) view.mvp_valid = FALSE;
        if (mode == 2) {
            flip = !flip;
            o_matrix_set(flip ? &other : &view);
            o_matrix_get()->mvp_valid = FALSE;
        }
        o_shader_matrices_update();
    }
    o_matrix_set(&view);
    const double n = static_cast<double>(state.iterations());
    state.counters["products/call"] =
        static_cast<double>(opal::counters.mvp_products - before.mvp_products) / n;
    state.counters["uploads/call"] =
        static_cast<double>(opal::counters.matrix_uploads - before.matrix_uploads) / n;
    glFinish();
}
BENCHMARK(BM_MatricesUpdate)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (!gl_session_start({"opal bench", 800, 600, nullptr})) return 1;
    glViewport(0, 0, 800, 600);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
