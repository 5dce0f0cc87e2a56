// A property panel of 256 rows, every kind of row in turn (each group in a
// section of its own), run and drawn per frame on a real context: the event
// and draw passes in CPU milliseconds per frame, at rest and with a slider's
// ring held open by the mouse. Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX +render -noreset" ./quiver_panel_bench
// Counters per frame: icon draws, glyphs drawn (one draw per text line),
// background draws, elements registered, and heap allocations made while the
// passes ran (counted in-process by allocation_count.h), ours apart from the
// GL driver's.
#include "quiver.h"

#include "flat_view.h"
#include "gl_bench_main.h"
#include "pass_totals.h"
#include "q_background.h"
#include "q_object.h"
#include "q_text.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr uint kRows = 256;
constexpr float kPlace = 0.12f;  // the panel's scale: 256 rows fit the view
// One group: a label, then every other kind inside a section.
constexpr uint kGroup[] = {
    Q_PT_LABEL,  Q_PT_SECTION_START, Q_PT_BUTTON,     Q_PT_TOGGLE,   Q_PT_INT,   Q_PT_UINT,
    Q_PT_DOUBLE, Q_PT_SLIDER,        Q_PT_TEXT,       Q_PT_PASSWORD, Q_PT_RGB,   Q_PT_COLOR,
    Q_PT_HUE,    Q_PT_SATURATION,    Q_PT_BRIGHTNESS, Q_PT_SELECT,   Q_PT_POPUP, Q_PT_SECTION_END};
constexpr uint kGroupRows = sizeof kGroup / sizeof kGroup[0];
const char *g_labels[] = {"one", "two", "three"};

struct Bench {
    QProperty rows[kRows];
    char texts[kRows][32];
    float colors[kRows][3];
    HPointer pointers[256] = {};
    HInputState input = {};
    uint slider_row = 0;
};
Bench b;

uint g_glyphs;
void count_glyph(uint8_t, uint, const void *) { g_glyphs++; }
void popup_content(HInputState *, float, void *) {}

void setup() {
    for (uint i = 0; i < kRows; i++) {
        QProperty &r = b.rows[i];
        // The last rows close the group's open section.
        const bool closing = i >= kRows - 1 && (i % kGroupRows) > 1;
        r.type = closing ? uint(Q_PT_SECTION_END) : kGroup[i % kGroupRows];
        r.name = "property";
        snprintf(b.texts[i], sizeof b.texts[i], "row %u", i);
        b.colors[i][0] = 0.2f, b.colors[i][1] = 0.6f, b.colors[i][2] = 1.0f;
        QPropertyValue &v = r.value;
        switch (r.type) {
            case Q_PT_BUTTON:
                v.button.icon = 22;
                break;
            case Q_PT_SLIDER:
                v.slider = 0.5f;
                if (b.slider_row == 0) b.slider_row = i;
                break;
            case Q_PT_TEXT:
            case Q_PT_PASSWORD:
                v.text = {b.texts[i], sizeof b.texts[i]};
                break;
            case Q_PT_SELECT:
                v.select = {g_labels, 3, 0};
                break;
            case Q_PT_POPUP:
                v.popup = {33, popup_content, nullptr, TRUE};
                break;
            case Q_PT_SECTION_START:
                v.section = {TRUE, 1};
                break;
            default:
                if (r.type >= Q_PT_RGB && r.type <= Q_PT_BRIGHTNESS) v.color = b.colors[i];
                break;
        }
    }
    b.input.pointers = b.pointers;
    b.input.pointer_count = 1;
    b.input.user_count = 2;
    b.input.delta_time = 1.0 / 60;
    b.pointers[0].button_count = 3;
    b.pointers[0].pointer_x = 0.9f;  // off the panel
    glEnable(GL_BLEND);
}

void pass(HActionMode mode) {
    b.input.mode = mode;
    o_matrix_push(nullptr);
    o_matrix_scale(nullptr, kPlace, kPlace, kPlace);
    quiver_property_panel(&b.input, b.rows, kRows, 0, 1);
    o_matrix_pop(nullptr);
}

// Where the first slider row's control stands in pointer space.
void slider_point(float *x, float *y) {
    uint count = 0;
    const QElement *list = quiver_element_list_get(&count);
    for (uint i = 0; i < count; i++)
        if (list[i].id == &b.rows[b.slider_row]) {
            *x = list[i].geometry[0], *y = list[i].geometry[1];
            return;
        }
}

void frame(bool held) {
    HPointer &p = b.pointers[0];
    p.last_button[0] = p.button[0];
    p.button[0] = held;
    b.input.frame_number++;
    b.input.draw_id = 0;
    pass(HAM_EVENT);
    pass(HAM_DRAW);
    pass(HAM_MAIN);
    glFinish();
}

void frames(benchmark::State &state, bool ring_open) {
    FlatView view;
    frame(false);
    if (ring_open) {  // press on the slider and drag out to its ring
        slider_point(&b.pointers[0].pointer_x, &b.pointers[0].pointer_y);
        b.pointers[0].click_pointer_x[0] = b.pointers[0].pointer_x;
        b.pointers[0].click_pointer_y[0] = b.pointers[0].pointer_y;
        frame(true);
        b.pointers[0].pointer_x += 0.2f;
        for (int i = 0; i < 30; i++) frame(true);
    }
    g_glyphs = 0;
    q_text_draw_observer_set(count_glyph);
    const uint64_t icons = q_object_counters()->draws;
    const uint64_t backgrounds = q_background_counters().draws;
    PassTotals totals;
    HPointer &p = b.pointers[0];
    for (auto _ : state) {
        p.last_button[0] = p.button[0];
        p.button[0] = ring_open;
        b.input.frame_number++;
        b.input.draw_id = 0;
        totals.frame(pass);
    }
    q_text_draw_observer_set(nullptr);
    const double n = double(state.iterations());
    totals.report(state);
    state.counters["icon_draws/frame"] = double(q_object_counters()->draws - icons) / n;
    state.counters["glyphs/frame"] = double(g_glyphs) / n;
    state.counters["background_draws/frame"] =
        double(q_background_counters().draws - backgrounds) / n;
    frame(false);  // let go
    frame(false);
}

void BM_PanelAtRest(benchmark::State &state) { frames(state, false); }
void BM_PanelSliderRingOpen(benchmark::State &state) { frames(state, true); }
BENCHMARK(BM_PanelAtRest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelSliderRingOpen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    quiver_gl_start(800, 600);
    quiver_text_edit_init();
    setup();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
