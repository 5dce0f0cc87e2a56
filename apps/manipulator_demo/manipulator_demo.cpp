// manipulator_demo: each of the toolkit's thirteen manipulators on a slowly
// turning scene. The select radial picks the mode, whose manipulator fades in
// while the others fade out; a wireframe box shows the edited value; the menu
// at the bottom sets the handle size, toggles the ground grid and quits (so
// does the key Q). Standard output gets "mode LABEL" once a mode is fully
// shown and "LABEL values..." when a pointer let go after changing them.
#include "hatch.h"
#include "opal.h"
#include "quiver.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Shows thirteen manipulators in one turning scene, with a menu below it. The main loop calls
// action for each pass; it rebuilds the view, runs the manipulators that are not faded out through
// mode_run, then returns to the untilted view for the menu. All state lives in demo: the menu
// writes the mode, handle size and grid flag, and the scene reads them in later passes. Fades
// advance in the main pass alone, while widgets and manipulators run in every pass and plain
// drawing waits for the draw pass. main must finish the set-up before it starts the loop.
constexpr uint kModes = 13;
// The order is shared with the cases of mode_run and with demo.fade, because the select radial
// stores an index into this list as the mode. A new entry needs its case and kModes changed
// together.
const char *kLabels[kModes] = {
    "POINT",         "POS XYZ",       "POINT PLANE", "POINT AXIS",      "POINT VECTOR",
    "NORMAL",        "RADIUS",        "SCALE",       "SQUARE CENTERED", "SQUARE CORNERED",
    "CUBE CENTERED", "CUBE CORNERED", "ROTATE"};

// The edited values, one set per mode, never shared.
struct Values {
    float point[3] = {0, 0, 0};
    float pos_xyz[3] = {0, 0, 0};
    float plane[3] = {0, 0, 0};
    float axis[3] = {0, 0, 0};
    float vector[3] = {0, 0, 0};
    float normal[3] = {1, 0, 0};
    float radius = 0.5f;
    float size[3] = {0.5f, 0.5f, 0.5f};
    // Halves, not full sides: 0.25 about the centre makes a square from -0.25 to 0.25.
    float square_center[3] = {0, 0, 0}, square_half[2] = {0.25f, 0.25f};
    float square_a[3] = {-0.25f, -0.25f, 0}, square_b[3] = {0.25f, 0.25f, 0};
    float cube_center[3] = {0, 0, 0}, cube_half[3] = {0.25f, 0.25f, 0.25f};
    float cube_min[3] = {-0.25f, -0.25f, -0.25f}, cube_max[3] = {0.25f, 0.25f, 0.25f};
    // Starts as the identity matrix, so the box is unturned until the manipulator changes it.
    float rotation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// Everything that lasts from one pass to the next. The addresses of mode, lines and
// manipulator_scale also serve as widget ids, so they must stay distinct and must not move while
// the program runs.
struct Demo {
    uint mode = 0;
    // One level per mode, from 0 (not run) to 1 (fully shown). All start at 0, so even the first
    // mode fades in.
    float fade[kModes] = {};
    boolean lines = TRUE;
    float manipulator_scale = 1.0f;
    Values v;
    // Rebuilt at the start of each pass and handed to each manipulator, so input and drawing use
    // the same view.
    OMatrix matrix;
};
Demo demo;

const float kOrigin[3] = {0, 0, 0};
const float kDirection[3] = {-1, -1, 1};
// Filled in by main before the loop starts, since action reads it in every pass.
uint q_code = 0;

// main calls this once itself and also registers it with hatch, so that the renderer can look up
// its GL functions again when the context changes.
void gl_context_update() { o_init(reinterpret_cast<OProcLookup>(hatch_gl_proc_address_get())); }

// The twelve edges of the box between corners a and b, each end coloured by
// its corner's digits (0 for a's coordinate, 1 for b's) with alpha f.
void box_draw(const float *a, const float *b, float f) {
    static const unsigned char kEdges[12][2] = {
        {0b000, 0b100}, {0b010, 0b110}, {0b011, 0b111}, {0b001, 0b101},  // x edges
        {0b000, 0b010}, {0b100, 0b110}, {0b101, 0b111}, {0b001, 0b011},  // y edges
        {0b000, 0b001}, {0b100, 0b101}, {0b110, 0b111}, {0b010, 0b011},  // z edges
    };
    o_blend_func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const auto &e : kEdges) {
        float p[2][3], c[2][3];
        for (int end = 0; end < 2; end++)
            for (int k = 0; k < 3; k++) {
                const bool one = (e[end] >> (2 - k)) & 1;  // digits in the order x y z
                p[end][k] = one ? b[k] : a[k];
                c[end][k] = one ? 1.0f : 0.0f;
            }
        o_primitive_line_fade_3d(p[0][0], p[0][1], p[0][2], p[1][0], p[1][1], p[1][2], c[0][0],
                                 c[0][1], c[0][2], f, c[1][0], c[1][1], c[1][2], f);
    }
    o_primitive_line_flush();
}

void box_draw(float x0, float y0, float z0, float x1, float y1, float z1, float f) {
    const float a[3] = {x0, y0, z0}, b[3] = {x1, y1, z1};
    box_draw(a, b, f);
}

// Mode k's manipulator with its arguments, and in the draw pass its box.
void mode_run(HInputState *input, uint k) {
    OMatrix *m = &demo.matrix;
    const float s = demo.manipulator_scale, f = demo.fade[k];
    // The manipulators run in every pass because they also need the input; only the boxes are
    // limited to drawing.
    const bool draw = input->mode == HAM_DRAW;
    Values &v = demo.v;
    switch (k) {
        case 0:
            quiver_manipulator_point(input, m, v.point, v.point, s);
            if (draw) box_draw(kOrigin, v.point, f);
            break;
        case 1:
            quiver_manipulator_pos_xyz(input, m, v.pos_xyz, v.pos_xyz, s, f);
            if (draw) box_draw(kOrigin, v.pos_xyz, f);
            break;
        case 2:
            quiver_manipulator_point_plane(input, m, v.plane, v.plane, s, 0);
            // Only the y and z of the point are shown, as a slab 0.02 thick in x, matching the
            // axis argument 0 above.
            if (draw) box_draw(-0.01f, 0, 0, 0.01f, v.plane[1], v.plane[2], f);
            break;
        case 3:
            quiver_manipulator_point_axis(input, m, v.axis, v.axis, s, 2);
            // Only z is shown, as a thin bar from the origin, matching the axis argument 2 above.
            if (draw) box_draw(-0.01f, -0.01f, 0, 0.01f, 0.01f, v.axis[2], f);
            break;
        case 4:
            quiver_manipulator_point_vector(input, m, v.vector, v.vector, s, kDirection);
            if (draw) box_draw(kOrigin, v.vector, f);
            break;
        case 5:
            quiver_manipulator_normal(input, m, kOrigin, v.normal, s, f);
            break;
        case 6:
            quiver_manipulator_radius(input, m, kOrigin, &v.radius, f);
            break;
        case 7: {
            quiver_manipulator_scale(input, m, kOrigin, v.size, s, f);
            // The size is used as a half extent here: the starting 0.5 draws a box 1 across.
            if (draw)
                box_draw(-v.size[0], -v.size[1], -v.size[2], v.size[0], v.size[1], v.size[2], f);
            break;
        }
        case 8: {
            const float *c = v.square_center, *h = v.square_half;
            quiver_manipulator_square_centered(input, m, v.square_center, v.square_half,
                                               v.square_center, s, f);
            if (draw)
                box_draw(c[0] - h[0], c[1] - h[1], -0.01f, c[0] + h[0], c[1] + h[1], 0.01f, f);
            break;
        }
        case 9: {
            const float *a = v.square_a, *b = v.square_b;
            quiver_manipulator_square_cornered(input, m, v.square_a, v.square_b, v.square_a, s, f);
            if (draw) box_draw(a[0], a[1], -0.01f, b[0], b[1], 0.01f, f);
            break;
        }
        case 10: {
            const float *c = v.cube_center, *h = v.cube_half;
            quiver_manipulator_cube_centered(input, m, v.cube_center, v.cube_half, v.cube_center, s,
                                             f);
            if (draw)
                box_draw(c[0] - h[0], c[1] - h[1], c[2] - h[2], c[0] + h[0], c[1] + h[1],
                         c[2] + h[2], f);
            break;
        }
        case 11:
            quiver_manipulator_cube_cornered(input, m, v.cube_min, v.cube_max, v.cube_min, s, f);
            if (draw) box_draw(v.cube_min, v.cube_max, f);
            break;
        // The last mode, 12. The box itself is fixed; multiplying the edited rotation onto the
        // scene matrix is what turns it, and the push and pop keep that turn from reaching later
        // drawing.
        default:
            quiver_manipulator_rotate(input, m, kOrigin, v.rotation, v.rotation, s, f);
            o_matrix_push(m);
            o_matrix_matrix_mult(m, v.rotation);
            if (draw) box_draw(-0.25f, -0.25f, -0.25f, 0.25f, 0.25f, 0.25f, f);
            o_matrix_pop(m);
    }
}

// The values mode k edits, as up to two runs of floats.
struct ValueRun {
    const float *values;
    int count;
};
void mode_values(const Values &v, uint k, ValueRun *runs) {
    runs[1] = {nullptr, 0};
    switch (k) {
        case 0:
            runs[0] = {v.point, 3};
            break;
        case 1:
            runs[0] = {v.pos_xyz, 3};
            break;
        case 2:
            runs[0] = {v.plane, 3};
            break;
        case 3:
            runs[0] = {v.axis, 3};
            break;
        case 4:
            runs[0] = {v.vector, 3};
            break;
        case 5:
            runs[0] = {v.normal, 3};
            break;
        case 6:
            runs[0] = {&v.radius, 1};
            break;
        case 7:
            runs[0] = {v.size, 3};
            break;
        case 8:
            runs[0] = {v.square_center, 3}, runs[1] = {v.square_half, 2};
            break;
        case 9:
            runs[0] = {v.square_a, 3}, runs[1] = {v.square_b, 3};
            break;
        case 10:
            runs[0] = {v.cube_center, 3}, runs[1] = {v.cube_half, 3};
            break;
        case 11:
            runs[0] = {v.cube_min, 3}, runs[1] = {v.cube_max, 3};
            break;
        default:
            runs[0] = {v.rotation, 3}, runs[1] = {v.rotation + 4, 3};
    }
}

// When a pointer lets go of its button, one line on standard output for each
// mode whose values changed since the last line: its label and the values,
// for people and tests to read.
void values_report(HInputState *input) {
    // From the values the demo starts with, so the first release reports
    // only what a drag changed.
    static Values reported = demo.v;
    bool released = false;
    for (uint i = 0; i < input->pointer_count; i++)
        released = released || (input->pointers[i].last_button[0] && !input->pointers[i].button[0]);
    if (!released) return;
    for (uint k = 0; k < kModes; k++) {
        ValueRun now[2], before[2];
        mode_values(demo.v, k, now);
        mode_values(reported, k, before);
        bool changed = false;
        for (int r = 0; r < 2; r++)
            for (int i = 0; i < now[r].count; i++)
                changed = changed || now[r].values[i] != before[r].values[i];
        if (!changed) continue;
        std::printf("%s", kLabels[k]);
        for (const ValueRun &run : now)
            for (int i = 0; i < run.count; i++) std::printf(" %.4f", double(run.values[i]));
        std::printf("\n");
    }
    std::fflush(stdout);
    reported = demo.v;
}

void label_draw(const char *text, float x, float y) {
    // Measured with the same size and spacing as the drawing below; if the two differed, the label
    // would no longer be centred on x.
    const float w = quiver_text_line_length(0.007f, 0.2f, text, uint(-1));
    quiver_text_line_draw(x - w / 2, y, 0.007f, 0.2f, text, 1, 1, 1, 1, uint(-1));
}

void action(HInputState *input, void *) {
    // The view: pointer space on the plane z = 0, the scene tilted toward the
    // viewer and turning once a minute about its vertical axis.
    OMatrix *m = &demo.matrix;
    uint width = 0, height = 0;
    const float a = float(hatch_screen_mode_get(&width, &height, nullptr));
    float vantage[3] = {0, 0, 1};
    hatch_view_vantage(vantage);
    o_matrix_identity(m);
    o_matrix_frustum(m, -0.01f - 0.01f * vantage[0], 0.01f - 0.01f * vantage[0],
                     -0.01f * a - 0.01f * vantage[1], 0.01f * a - 0.01f * vantage[1],
                     0.01f * vantage[2], 100);
    o_matrix_translate(m, -vantage[0], -vantage[1], -vantage[2]);
    o_matrix_set(m);
    o_matrix_push(m);
    o_matrix_rotate(m, 30, 1, 0.1f, 0);
    o_matrix_rotate(m, float(input->minute_time) * 360, 0, 1, 0);

    if (input->mode == HAM_DRAW) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glViewport(0, 0, GLsizei(width), GLsizei(height));
        glEnable(GL_BLEND);
        o_blend_func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (demo.lines) {
            for (int i = 0; i <= 40; i++) {
                const float f = float(i) / 20 - 1;
                o_primitive_line_3d(f, -0.01f, -1, f, -0.01f, 1, 1, 1, 1, 0.1f);
                o_primitive_line_3d(-1, -0.01f, f, 1, -0.01f, f, 1, 1, 1, 0.1f);
            }
            o_primitive_line_flush();
        }
    }
    if (hatch_button_get(0, q_code)) std::exit(0);
    if (input->mode == HAM_MAIN) {
        const float step = 2 * float(input->delta_time);
        for (uint k = 0; k < kModes; k++) {
            float &f = demo.fade[k];
            const float before = f;
            f = k == demo.mode ? (f + step > 1 ? 1 : f + step) : (f - step < 0 ? 0 : f - step);
            if (f == 1 && before < 1) {
                std::printf("mode %s\n", kLabels[k]);  // fully shown
                std::fflush(stdout);
            }
        }
    }
    for (uint k = 0; k < kModes; k++)
        if (demo.fade[k] > 0.01f) mode_run(input, k);
    if (input->mode == HAM_EVENT) values_report(input);
    o_matrix_pop(m);

    // The menu, drawn over the scene.
    const float y = -a / 2;
    if (input->mode == HAM_DRAW) {
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        label_draw("Select", -0.15f, y - 0.05f);
        label_draw("Scale", -0.05f, y - 0.05f);
        label_draw("Lines", 0.05f, y - 0.05f);
        label_draw("Exit", 0.15f, y - 0.05f);
    }
    quiver_widget_icon_toggle(input, &demo.lines, &demo.lines, 66, 0.05f, y, 0.05f, 1.0f);
    if (quiver_widget_icon_button(input, input, 23, 0.15f, y, 0.02f, 1.0f, nullptr)) std::exit(0);
    // the slider shows and sets half the handle size: its 0..1 covers sizes 0 to 2
    demo.manipulator_scale *= 0.5f;
    quiver_widget_slider_radial(input, &demo.manipulator_scale, &demo.manipulator_scale, -0.05f, y,
                                0.05f, 0.5f, 0, 1, 1.0f, nullptr);
    demo.manipulator_scale *= 2.0f;
    quiver_widget_select_radial(input, &demo.mode, &demo.mode, kLabels, kModes, -0.15f, y, 0.05f,
                                nullptr, 0.5f);
    quiver_widget_navigation(input);
}

// Searches hatch's button table and returns the code of the first match, or uint(-1) when no entry
// has that name. Entries without a name are skipped first, since strcmp must not be given null.
uint button_code(const char *name) {
    for (uint i = 0; i < HATCH_BUTTON_COUNT; i++)
        if (hatch_buttons[i].name != nullptr && std::strcmp(hatch_buttons[i].name, name) == 0)
            return hatch_buttons[i].code;
    return uint(-1);
}

// MANIPULATOR_DEMO_MODE=0..12 starts in that mode (picture tests draw each).
uint mode_from_environment() {
    const char *text = std::getenv("MANIPULATOR_DEMO_MODE");
    if (text == nullptr || *text == '\0') return 0;
    char *end = nullptr;
    const long mode = std::strtol(text, &end, 10);
    return *end == '\0' && mode >= 0 && mode < long(kModes) ? uint(mode) : 0;
}

int demo_start(int argc, char **argv) {
    quiver_translation_load();
    hatch_init(0, argc, argv, 0, 0, 16, TRUE, "Quiver Manipulator Demo");
    gl_context_update();
    hatch_gl_context_update_func_set(gl_context_update);
    quiver_object_init();
    quiver_font_tables_init();
    quiver_text_init();
    quiver_background_init();
    quiver_element_init();
    quiver_text_edit_init();
    q_code = button_code("Q");
    demo.mode = mode_from_environment();
    hatch_action_func_set(action, nullptr);
    hatch_launch_main_loop();
    return 1;
}

}  // namespace

// Closing the window is a normal end, as are Q and the exit icon.
int main(int argc, char **argv) {
    demo_start(argc, argv);
    return 0;
}
