// A frame of 256 text buttons and 64 icon buttons on a real context: the
// event pass, the draw pass and both, in CPU milliseconds per frame, with the
// glyphs drawn and the draw calls of text and icons per frame. The gallery's
// "Many widgets" page is the same frame in a program
// (bench/quiver/gallery_frame_census.sh counts its heap allocations). Run
// under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX +render" ./quiver_widget_bench
#include "quiver.h"

#include "gl_bench_main.h"
#include "q_object.h"
#include "q_text.h"

#include <cstdio>

namespace {

constexpr int kTexts = 256, kTextColumns = 16, kIcons = 64, kIconColumns = 16;

struct Frame {
    char labels[kTexts][8];
    int texts[kTexts];
    int icons[kIcons];
    HPointer pointers[256] = {};
    HInputState input = {};
    OMatrix matrix;
};
Frame f;

uint g_glyphs;
void count_glyph(uint8_t, uint, const void *) { g_glyphs++; }

void setup() {
    for (int i = 0; i < kTexts; i++) snprintf(f.labels[i], 8, "b%03d", i);
    f.input.pointers = f.pointers;
    f.input.pointer_count = 1;
    f.input.user_count = 2;
    f.pointers[0].button_count = 3;
    f.pointers[0].pointer_x = 0.1f;  // over the icons, lighting some
    f.pointers[0].pointer_y = -0.4f;
    o_matrix_identity(&f.matrix);
    o_matrix_frustum(&f.matrix, -0.01f, 0.01f, -0.0075f, 0.0075f, 0.01f, 100);
    o_matrix_translate(&f.matrix, 0, 0, -1);
    o_matrix_set(&f.matrix);
    glViewport(0, 0, 800, 600);
    glEnable(GL_BLEND);
}

void pass(HActionMode mode) {
    f.input.mode = mode;
    for (int i = 0; i < kTexts; i++) {
        float x = -0.97f + 0.1225f * float(i % kTextColumns),
              y = 0.7f - 0.04f * float(i / kTextColumns);
        quiver_text_button(&f.input, &f.texts[i], x, y, 0, QUIVER_T_SIZE * 2, QUIVER_T_SPACE,
                           f.labels[i], 0.8f, 0.8f, 0.8f, 1, 1, 0.85f, 0.2f, 1);
    }
    for (int i = 0; i < kIcons; i++) {
        float x = -0.9f + 0.12f * float(i % kIconColumns),
              y = -0.05f - 0.12f * float(i / kIconColumns);
        quiver_widget_icon_button(&f.input, &f.icons[i], uint(i), x, y, 0.07f, 1, nullptr);
    }
}

void frames(benchmark::State &state, bool event, bool draw) {
    g_glyphs = 0;
    const uint64_t icon_draws = q_object_counters()->draws, text_draws = q_text_draw_calls();
    q_text_draw_observer_set(count_glyph);
    for (auto _ : state) {
        f.input.frame_number++;
        if (event) pass(HAM_EVENT);
        if (draw) {
            f.input.draw_id = 0;
            pass(HAM_DRAW);
            glFinish();
        }
    }
    q_text_draw_observer_set(nullptr);
    const double n = double(state.iterations());
    state.counters["glyphs_per_frame"] = double(g_glyphs) / n;
    state.counters["text_draws_per_frame"] = double(q_text_draw_calls() - text_draws) / n;
    state.counters["icon_draws_per_frame"] = double(q_object_counters()->draws - icon_draws) / n;
}

void BM_WidgetsEvent(benchmark::State &state) { frames(state, true, false); }
void BM_WidgetsDraw(benchmark::State &state) { frames(state, false, true); }
void BM_WidgetsFrame(benchmark::State &state) { frames(state, true, true); }
BENCHMARK(BM_WidgetsEvent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidgetsDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidgetsFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    quiver_gl_start(800, 600);
    setup();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
