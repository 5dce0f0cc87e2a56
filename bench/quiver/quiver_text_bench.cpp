// Glyphs measured and drawn per second. Drawing needs a real context:
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./quiver_text_bench
#include "quiver.h"

#include "gl_bench_main.h"
#include "q_text.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char *const kLine = "The quick brown fox jumps over the lazy dog, 0123456789 times!";

void BM_TextLength(benchmark::State &state) {
    int64_t glyphs = int64_t(std::strlen(kLine));
    for (auto _ : state)
        benchmark::DoNotOptimize(quiver_text_line_length(QUIVER_T_SIZE, QUIVER_T_SPACE, kLine, -1));
    state.SetItemsProcessed(state.iterations() * glyphs);
}
BENCHMARK(BM_TextLength);

void BM_TextHit(benchmark::State &state) {
    int64_t glyphs = int64_t(std::strlen(kLine));
    float end = quiver_text_line_length(QUIVER_T_SIZE, QUIVER_T_SPACE, kLine, -1);
    for (auto _ : state)
        benchmark::DoNotOptimize(quiver_text_line_hit(kLine, QUIVER_T_SIZE, QUIVER_T_SPACE, end));
    state.SetItemsProcessed(state.iterations() * glyphs);
}
BENCHMARK(BM_TextHit);

uint g_glyphs;
void count_glyph(uint8_t, uint, const void *) { g_glyphs++; }

// Wall time with glFinish per line, so llvmpipe's own threads are counted.
// Items are glyphs drawn (blanks have none); "draws" the draw calls per line.
void BM_TextDraw(benchmark::State &state) {
    OMatrix matrix;
    o_matrix_identity(&matrix);
    o_matrix_frustum(&matrix, -1, 1, -0.75f, 0.75f, 1, 100);
    o_matrix_translate(&matrix, -0.9f, 0, -1);
    OMatrix *previous = o_matrix_get();
    o_matrix_set(&matrix);
    glViewport(0, 0, 800, 600);
    glEnable(GL_BLEND);
    g_glyphs = 0;
    q_text_draw_observer_set(count_glyph);
    uint64_t draws = q_text_draw_calls();
    for (auto _ : state) {
        quiver_text_line_draw(0, 0, QUIVER_T_SIZE * float(state.range(0)), QUIVER_T_SPACE, kLine, 1,
                              1, 1, 1, -1);
        glFinish();
    }
    q_text_draw_observer_set(nullptr);
    o_matrix_set(previous);
    state.SetItemsProcessed(int64_t(g_glyphs));
    state.counters["draws"] =
        benchmark::Counter(double(q_text_draw_calls() - draws), benchmark::Counter::kAvgIterations);
}
// Arg: size in multiples of the default text size (1: widget text, 4: headline).
BENCHMARK(BM_TextDraw)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv) { return quiver_gl_bench_main(argc, argv); }
