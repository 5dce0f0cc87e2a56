// 256 line edits per frame on a real context: the draw pass (glyph draws
// included) and the event pass, in CPU milliseconds per frame. Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./quiver_text_edit_bench
#include "quiver.h"

#include "flat_view.h"
#include "gl_bench_main.h"
#include "q_text.h"
#include "q_text_edit.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kEdits = 256, kColumns = 8;

struct Edits {
    char text[kEdits][64];
    HPointer pointers[256] = {};
    HInputState input = {};
};
Edits edits;

uint g_glyphs;
void count_glyph(uint8_t, uint, const void *) { g_glyphs++; }

void setup() {
    quiver_element_init();
    quiver_text_edit_init();
    for (int i = 0; i < kEdits; i++) snprintf(edits.text[i], 64, "line edit number %03d", i);
    edits.input.pointers = edits.pointers;
    edits.input.pointer_count = 1;
    edits.input.user_count = 2;
    static FlatView view;  // for every benchmark, to the end of the program
    glEnable(GL_BLEND);
}

// Every edit in a grid of 8 columns and 32 rows, at the toolkit's text size.
void pass(HActionMode mode) {
    edits.input.mode = mode;
    for (int i = 0; i < kEdits; i++) {
        float x = -0.98f + 0.245f * float(i % kColumns), y = 0.72f - 0.046f * float(i / kColumns);
        quiver_text_line_edit(&edits.input, edits.text[i], edits.text[i], 64, x, y, 0.23f,
                              QUIVER_T_SIZE * 1.5f, "", nullptr, nullptr, 1, 1, 1, 1, 1, 1, 0, 1);
    }
}

void frame(benchmark::State &state, bool draw, bool event) {
    g_glyphs = 0;
    q_text_draw_observer_set(count_glyph);
    for (auto _ : state) {
        edits.input.frame_number++;
        if (event) pass(HAM_EVENT);
        if (draw) pass(HAM_DRAW);
        if (draw) glFinish();
    }
    q_text_draw_observer_set(nullptr);
    state.counters["glyphs_per_frame"] = double(g_glyphs) / double(state.iterations());
}

void BM_LineEditsDraw(benchmark::State &state) {
    q_text_edit_end(0);
    frame(state, true, false);
}
// One of them edited by user 0 (drawn in the active colour, caret kept in view).
void BM_LineEditsDrawOneEdited(benchmark::State &state) {
    quiver_text_edit_begin(0, edits.text[100], edits.text[100], 64, FALSE);
    frame(state, true, false);
    q_text_edit_end(0);
}
void BM_LineEditsEvent(benchmark::State &state) {
    quiver_text_edit_begin(0, edits.text[100], edits.text[100], 64, FALSE);
    frame(state, false, true);
    q_text_edit_end(0);
}
BENCHMARK(BM_LineEditsDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineEditsDrawOneEdited)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineEditsEvent)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return quiver_gl_bench_main(argc, argv, setup); }
