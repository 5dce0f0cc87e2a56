// The input record and the frame loop: drain the messages, then the event,
// draw and main passes of the action function.
#include "h_core.h"

#include <algorithm>

namespace {

HInputState h_input_state;

void h_action_call(HInputState *input, HActionMode mode) {
    input->mode = mode;
    // Read afresh for every pass: an action may replace itself.
    if (h_platform.action != nullptr) h_platform.action(input, h_platform.action_user);
}

// The window's outer rectangle, clamped to the screen, gives the centre that
// mouse warp returns to.
void h_window_centre_update() {
    HPlatform &p = h_platform;
    int left = 0, top = 0, right = 0, bottom = 0;
    h_ws.window_rect(&left, &top, &right, &bottom);
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, (int)p.screen_width - 1);
    bottom = std::min(bottom, (int)p.screen_height - 1);
    p.centre_x = (left + right) / 2;
    p.centre_y = (top + bottom) / 2;
}

}  // namespace

HActionFunc h_action_func_get(void **user) {
    if (user != nullptr) *user = h_platform.action_user;
    return h_platform.action;
}

void h_main_loop_begin() {
    h_ws.window_show();
    h_ws.capture_set(true);
    h_platform.captured = true;
    h_window_centre_update();
    h_frame_pacing_start();
}

bool h_main_loop_frame() {
    HInputState *input = &h_input_state;
    // What an earlier frame held back comes first, then the new messages.
    if (!h_input_release()) return false;
    HMessage message;
    while (h_ws.message_next(&message)) {
        h_input_message(message);
        if (h_platform.quit) return false;
    }

    h_clock_advance(input);
    h_screen_size_refresh();
    h_window_centre_update();
    h_mouse_frame_update();
    h_pointers_frame_begin();
    h_plugin_main_callbacks_run(input);

    h_action_call(input, HAM_EVENT);

    input->mode = HAM_DRAW;
    input->draw_id = 0;
    if (!h_image_warp_draw(input)) {
        h_draw_target_reset();
        h_context_make_current(nullptr);
        h_framebuffer_bind_real(0);
        h_action_call(input, HAM_DRAW);
    }
    h_ws.finish_and_swap();
    h_frame_pace();
    input->frame_number++;

    h_action_call(input, HAM_MAIN);

    h_button_events_prune();
    h_pointers_frame_end();
    return !h_platform.quit;
}

extern "C" {

void hatch_launch_main_loop(void) {
    h_main_loop_begin();
    while (h_main_loop_frame() && !h_platform.loop_end) {}
    h_platform.loop_end = false;  // a later launch runs frames again
}

void hatch_main_loop_end(void) { h_platform.loop_end = true; }

HInputState *hatch_get_input_state(void) { return &h_input_state; }

void hatch_action_func_set(void (*func)(HInputState *input, void *user), void *user) {
    h_platform.action = func;
    h_platform.action_user = user;
}

void hatch_gl_context_update_func_set(void (*func)(void)) { h_platform.gl_context_update = func; }

}  // extern "C"
