// platform_test: exercises the platform layer and shows its state on screen.
// Clipboard, capability report, a tone that follows the mouse, every button
// event, plug-in settings on the function keys, pointers and axes, captured
// audio, file requesters and screen-mode changes. Draws only with the
// renderer's matrix stack and line primitive.
#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "hatch.h"
#include "opal.h"

namespace {

constexpr uint kNotPlaying = uint(-1);
constexpr uint kToneLength = 32000;
constexpr uint kCaptureLength = 2000;
constexpr uint kCaptureRead = 1000;
constexpr float kGrey = 0.2f;

struct ProgramState {
    uint tone = 0;
    uint playing = kNotPlaying;
    float sound_position[3] = {0, 0, 0};
    float sound_velocity[3] = {0, 0, 0};
    double time = 0;
    int16_t *capture = nullptr;  // kCaptureLength samples, allocated on first use
};
ProgramState state;

// ---- Drawing helpers (lines only) -----------------------------------------------

void line(float x1, float y1, float z1, float x2, float y2, float z2, float r, float g, float b) {
    o_primitive_line_3d(x1, y1, z1, x2, y2, z2, r, g, b, 1.0f);
}

// A circle in the z = 0 plane.
void circle(float x, float y, float radius, float r, float g, float b) {
    constexpr int kSegments = 24;
    for (int i = 0; i < kSegments; i++) {
        float a0 = float(i) / kSegments * 6.2831853f;
        float a1 = float(i + 1) / kSegments * 6.2831853f;
        line(x + std::cos(a0) * radius, y + std::sin(a0) * radius, 0, x + std::cos(a1) * radius,
             y + std::sin(a1) * radius, 0, r, g, b);
    }
}

void rectangle(float x1, float y1, float x2, float y2, float r, float g, float b) {
    line(x1, y1, 0, x2, y1, 0, r, g, b);
    line(x2, y1, 0, x2, y2, 0, r, g, b);
    line(x2, y2, 0, x1, y2, 0, r, g, b);
    line(x1, y2, 0, x1, y1, 0, r, g, b);
}

// Wireframe cube of the given edge centred on (cx, cy, cz).
void wire_cube(float cx, float cy, float cz, float edge, float r, float g, float b) {
    const float centre[3] = {cx, cy, cz};
    float h = edge * 0.5f;
    for (int axis = 0; axis < 3; axis++) {
        for (int i = 0; i < 4; i++) {
            float u = (i & 1) ? h : -h, v = (i & 2) ? h : -h;
            float from[3], to[3];
            from[axis] = -h;
            to[axis] = h;
            from[(axis + 1) % 3] = to[(axis + 1) % 3] = u;
            from[(axis + 2) % 3] = to[(axis + 2) % 3] = v;
            for (int k = 0; k < 3; k++) {
                from[k] += centre[k];
                to[k] += centre[k];
            }
            line(from[0], from[1], from[2], to[0], to[1], to[2], r, g, b);
        }
    }
}

// ---- The four on-screen buttons ---------------------------------------------------

struct ScreenButton {
    float y;
    float r, g, b;
    void (*action)();
};

void requester_save() { hatch_requester_save(); }
void requester_load() { hatch_requester_load(); }
void mode_window() { hatch_screen_mode_set(920, 580, 1, FALSE); }
void mode_fullscreen() { hatch_screen_mode_set(0, 0, 1, TRUE); }  // 0 x 0: the screen's size

const ScreenButton kButtons[] = {
    {0.4f, 1, 0, 0, requester_save},
    {0.2f, 1, 1, 0, requester_load},
    {-0.2f, 0, 1, 1, mode_window},
    {-0.4f, 0, 0, 1, mode_fullscreen},
};
constexpr float kButtonX = 0.7f, kButtonHalfWidth = 0.2f, kButtonHalfHeight = 0.05f;

bool inside_button(const ScreenButton &button, float x, float y) {
    return x > kButtonX - kButtonHalfWidth && x < kButtonX + kButtonHalfWidth &&
           y > button.y - kButtonHalfHeight && y < button.y + kButtonHalfHeight;
}

// ---- GL set-up (at start and after every screen-mode change) ----------------------

void gl_context_update() {
    glMatrixMode(GL_MODELVIEW);
    glClearColor(kGrey, kGrey, kGrey, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    o_init(reinterpret_cast<OProcLookup>(hatch_gl_proc_address_get()));
}

// ---- Main pass: the tone follows the mouse while its right button is held ---------

void main_pass(HInputState *input) {
    state.time += input->delta_time * 0.2;
    if (input->pointer_count == 0) return;
    const HPointer &mouse = input->pointers[0];
    // A frame without measurable time keeps the velocity rather than dividing by zero.
    if (input->delta_time > 0) {
        state.sound_velocity[0] = float(mouse.delta_pointer_x * 0.01 / input->delta_time +
                                        state.sound_velocity[0] * 0.99);
        state.sound_velocity[1] = float(mouse.delta_pointer_y * 0.01 / input->delta_time +
                                        state.sound_velocity[1] * 0.99);
    }
    state.sound_velocity[2] = 0;
    state.sound_position[0] = mouse.pointer_x;
    state.sound_position[1] = mouse.pointer_y;
    state.sound_position[2] = -0.2f;
    if (mouse.button[1]) {
        if (state.playing == kNotPlaying)
            state.playing = hatch_audio_sound_play(state.tone, state.sound_position,
                                                   state.sound_velocity, 1.0f, 0.8f, 1, 0, FALSE);
        hatch_audio_sound_set(state.playing, state.sound_position, state.sound_velocity, 1.0f, 0.8f,
                              1, 0);
    } else if (state.playing != kNotPlaying) {
        hatch_audio_sound_stop(state.playing);
        state.playing = kNotPlaying;
    }
}

// ---- Event pass ---------------------------------------------------------------------

void print_button_events(const HInputState *input) {
    char name[63];  // names cut at 62 characters
    bool printed = false;
    for (uint i = 0; i < input->button_event_count; i++) {
        const HButtonEvent &event = input->button_event[i];
        // Character-only events (code -1) have no table entry and print nothing.
        if (hatch_button_get_name(0, event.button, name, sizeof name)) {
            printf(event.state ? "Button press %s\n" : "Button release %s\n", name);
            printed = true;
        }
    }
    if (printed) fflush(stdout);
}

// F1 to F12 flip the first twelve toggles, counting only type-0 settings.
void flip_toggles_on_function_keys() {
    for (uint key = 0; key < 12; key++) {
        if (!hatch_button_get(uint(-1), hatch_buttons[HATCH_BUTTON_F1].code + key)) continue;
        uint toggles = 0;
        for (uint id = 0; id < hatch_settings_count(); id++) {
            if (hatch_settings_type(id) != 0) continue;
            if (toggles++ == key) {
                hatch_settings_toggle_set(id, !hatch_settings_toggle_get(id));
                break;
            }
        }
    }
}

// A click: the mouse's first button released with press and release inside.
void click_screen_buttons(const HInputState *input) {
    if (input->pointer_count == 0) return;
    const HPointer &mouse = input->pointers[0];
    if (mouse.button[0] || !mouse.last_button[0]) return;
    for (const ScreenButton &button : kButtons) {
        if (inside_button(button, mouse.click_pointer_x[0], mouse.click_pointer_y[0]) &&
            inside_button(button, mouse.pointer_x, mouse.pointer_y)) {
            button.action();
            return;
        }
    }
}

void event_pass(HInputState *input) {
    print_button_events(input);
    flip_toggles_on_function_keys();
    click_screen_buttons(input);
}

// ---- Draw pass ----------------------------------------------------------------------

void draw_cube_grid() {
    // Queued lines are drawn with the matrix current at the flush, so each
    // cube's lines are queued already moved to its place: the whole grid goes
    // out in the line pool's own flushes instead of one draw per cube.
    for (int x = 0; x <= 10; x++)
        for (int y = 0; y <= 10; y++)
            for (int z = 0; z <= 5; z++)
                wire_cube(float(x - 5), float(y - 5), float(z - 5), 0.2f, x / 11.0f, y / 11.0f,
                          z / 11.0f);
}

void draw_capture() {
    if (hatch_audio_read_units() == 0) return;
    if (!state.capture) {
        state.capture = static_cast<int16_t *>(calloc(kCaptureLength, sizeof(int16_t)));
        if (!state.capture) return;
    }
    uint n = hatch_audio_read(0, state.capture, 1, 2, kCaptureRead);
    if (n <= 3) return;
    // A unit may claim more than was asked for; the buffer is all there is.
    if (n > kCaptureLength) n = kCaptureLength;
    for (uint i = 1; i < n; i++)
        line(float(i - 1) / n - 0.5f, state.capture[i - 1] / 16000.0f, 0, float(i) / n - 0.5f,
             state.capture[i] / 16000.0f, 0, 1, 1, 1);
}

void draw_pointers(const HInputState *input) {
    for (uint i = 0; i < input->pointer_count; i++) {
        const HPointer &p = input->pointers[i];
        float x = p.pointer_x, y = p.pointer_y;
        circle(x, y, 0.05f, 1, 1, 1);
        line(x, y + 0.1f, 0, x - p.delta_pointer_x, y - p.delta_pointer_y + 0.1f, 0, 1, 1, 1);
        uint buttons = p.button_count < 16 ? p.button_count : 16;
        for (uint b = 0; b < buttons; b++) {
            bool held = p.button[b];
            circle(x + (float(b) - 1) * 0.05f, y - 0.05f - 1.0f / 30, 1.0f / 60, held ? 0 : 1,
                   held ? 1 : 0, 0);
        }
        if (p.button[0]) line(x, y, 0, p.click_pointer_x[0], p.click_pointer_y[0], 0, 1, 1, 1);
    }
}

void draw_axes(const HInputState *input) {
    for (uint k = 0; k < input->axis_count; k++) {
        const HAxis &axis = input->axes[k];
        float x = -0.85f + 0.25f * float(k);
        if (axis.dimensions == 1) {
            rectangle(x - 0.01f, -0.41f, x + 0.01f, -0.19f, 0.5f, 0.5f, 0.5f);
            float level = -0.3f + axis.axis[0] * 0.11f;
            line(x - 0.01f, level, 0, x + 0.01f, level, 0, 0.8f, 0.8f, 0.8f);
        } else if (axis.dimensions == 2 || axis.dimensions == 3) {
            circle(x, -0.3f, 0.1f, 1, 1, 1);
            line(x, -0.3f, 0, x + axis.axis[0] * 0.1f, -0.3f + axis.axis[1] * 0.1f, 0, 1, 1, 1);
        }
    }
}

void draw_pass(HInputState *input) {
    glClearColor(kGrey, kGrey, kGrey, 0);
    float v[3] = {0, 0, 1};
    hatch_view_vantage(v);
    uint width = 0, height = 0;
    float a = float(hatch_screen_mode_get(&width, &height, nullptr));
    glViewport(0, 0, GLsizei(width), GLsizei(height));

    // Off-axis view through the screen rectangle [-1, 1] x [-a, a] seen from v.
    o_matrix_identity(nullptr);
    o_matrix_frustum(nullptr, -0.01f - 0.01f * v[0], 0.01f - 0.01f * v[0],
                     -0.01f * a - 0.01f * v[1], 0.01f * a - 0.01f * v[1], 0.01f * v[2], 100.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    float direction[16];
    hatch_view_direction(direction);
    o_matrix_matrix_mult(nullptr, direction);
    o_matrix_translate(nullptr, -v[0], -v[1], -v[2]);

    draw_cube_grid();
    draw_capture();
    draw_pointers(input);
    rectangle(-0.96f, -(a - 0.04f), 0.96f, a - 0.04f, 1, 1, 1);
    draw_axes(input);
    for (const ScreenButton &button : kButtons)
        rectangle(kButtonX - kButtonHalfWidth, button.y - kButtonHalfHeight,
                  kButtonX + kButtonHalfWidth, button.y + kButtonHalfHeight, button.r, button.g,
                  button.b);
    o_primitive_line_flush();
}

void action(HInputState *input, void *) {
    switch (input->mode) {
        case HAM_MAIN:
            main_pass(input);
            break;
        case HAM_EVENT:
            event_pass(input);
            break;
        case HAM_DRAW:
            draw_pass(input);
            break;
    }
}

// ---- Start ----------------------------------------------------------------------------

// Queries 3 to 9 of hatch_support_functionality: {supported, not supported}.
const char *const kCapabilityLines[][2] = {
    {"Hatch implementation supports fullscreen\n",
     "Hatch implementation does not support fullscreen\n"},
    {"Hatch implementation supports view position\n",
     "Hatch implementation does not support view position\n"},
    {"Hatch implementation supports view rotation\n",
     "Hatch implementation does not support view rotation\n"},
    {"Hatch implementation supports mouse warp\n",
     "Hatch implementation does not support mouse warp\n"},
    {"Hatch implementation supports Execute\n", "Hatch implementation does not support Execute\n"},
    {"Hatch implementation supports Requester\n",
     "Hatch implementation does not support Requester\n"},
    {"Hatch implementation supports Clipboard\n",
     "Hatch implementation does not support Clipboard\n"},
};

void print_capabilities() {
    printf("Hatch implementation supports %u pointers\n",
           hatch_support_functionality(H_SF_POINTER_COUNT_MAX));
    for (uint query = H_SF_FULLSCREEN; query <= H_SF_CLIPBOARD; query++)
        printf(
            "%s",
            kCapabilityLines[query - H_SF_FULLSCREEN][hatch_support_functionality(query) ? 0 : 1]);
}

// 200 periods of a full-scale sine; kept for the life of the process since
// audio units may play straight from it.
void create_tone() {
    static int16_t tone[kToneLength];
    for (uint i = 0; i < kToneLength; i++)
        tone[i] = int16_t(std::trunc(std::sin(i * 3.141592653 * 2 * 200 / 32000) * 32000));
    state.tone = hatch_audio_sound_create(1, 1, kToneLength, 44100, tone, "tone");
}

void print_settings() {
    for (uint id = 0; id < hatch_settings_count(); id++)
        printf("%u:%s - %u\n", id, hatch_settings_name(id), hatch_settings_type(id));
}

int platform_test_start() {
    hatch_init(2, 1, nullptr, 800, 600, 0, FALSE, "Hatch Opal Test Application");

    char *text = hatch_clipboard_get();
    printf("reading out %s form the clipboard", text ? text : "(null)");
    free(text);
    hatch_clipboard_set("Hey Boy hey girl");

    gl_context_update();
    print_capabilities();
    create_tone();
    hatch_gl_context_update_func_set(gl_context_update);
    print_settings();
    fflush(stdout);

    hatch_action_func_set(action, nullptr);
    hatch_launch_main_loop();
    return 1;
}

}  // namespace

int main() {
    platform_test_start();
    return 0;
}
