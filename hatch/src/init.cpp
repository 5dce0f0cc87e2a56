// hatch_init: the start-up sequence, from the stream redirection to the
// loaded plug-ins and the reset draw target.
#include "h_core.h"

#include "ambit_fatal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

HPlatform h_platform;

namespace {

const char *const h_context_failure = "HATCH Error: Failed to create OpenGL Context";

// Diagnostics go to files in the working directory from here on.
void h_streams_redirect() {
    fflush(stdout);
    fflush(stderr);
    if (freopen("my_stdout.txt", "w", stdout) == nullptr)
        h_report(stderr, "HATCH Error: Cannot write my_stdout.txt in the working directory.\n");
    if (freopen("my_stderr.txt", "w", stderr) == nullptr)
        h_report(stdout, "HATCH Error: Cannot write my_stderr.txt in the working directory.\n");
    // Every line reaches the file at once, so the files still say what
    // happened when the process dies (in a plug-in, say) before exiting.
    setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    setvbuf(stderr, nullptr, _IONBF, 0);
}

[[noreturn]] void h_context_failure_exit() { h_fatal("%s", h_context_failure); }

// Without a window system nothing can run; say so also where the user
// started the program (fatal ends write there), since the streams already go
// to files. No binding connected, so the box is the first binding's (none
// needs a connection for it); why each binding failed follows on its own line.
[[noreturn]] void h_no_display_exit(const std::string &why) {
    const char *text = "HATCH Error: Cannot connect to the display.";
    h_window_systems[0]->message_box(text, "ERROR");
    ambit_fatal_terminal_line(text);
    if (!why.empty()) {
        h_report(stdout, "%s\n", why.c_str());
        ambit_fatal_terminal_line(why.c_str());
    }
    h_context_failure_exit();
}

// What a fresh process starts with, so that a second start-up (tests) does
// not inherit the previous one's frame.
void h_platform_reset(HInputState *input) {
    HPlatform &p = h_platform;
    p.client_width = 800;
    p.client_height = 600;
    p.centre_x = 400;
    p.centre_y = 300;
    p.context_type = -1;
    input->button_event_count = 0;
    input->draw_id = 0;
    input->mode = HAM_DRAW;
    h_window_proc_reset();
}

}  // namespace

extern "C" void hatch_init(int context_type, int argc, char **argv, uint width, uint height,
                           uint samples, boolean fullscreen, const char *name) {
    (void)argc;
    (void)argv;
    HPlatform &p = h_platform;
    HInputState *input = hatch_get_input_state();
    // Kept for the life of the process: fatal ends say why there too.
    ambit_fatal_terminal_keep();

    h_streams_redirect();
    p.gl_context_update = nullptr;
    snprintf(p.title, sizeof(p.title), "%s", name != nullptr ? name : "");
    h_buttons_build();
    h_platform_reset(input);

    std::string why;
    if (!h_ws_select(&why)) h_no_display_exit(why);
    h_screen_size_refresh();
    p.desktop_width = p.screen_width;
    p.desktop_height = p.screen_height;
    if (width == 0 || height == 0) {
        width = p.screen_width;
        height = p.screen_height;
    }

    input->minute_time = 0.0;
    h_pointers_reset();
    h_axes_reset();
    input->user_count = 2;
    h_settings_reset();
    input->frame_number = 0;

    if (fullscreen && (width != p.screen_width || height != p.screen_height))
        h_display_mode_set(width, height);
    p.stereo = true;
    if (hatch_support_context(context_type)) {
        if (!h_window_create(width, height, fullscreen, samples, p.title, &p.stereo))
            h_context_failure_exit();
        p.context_type = 0;
    }

    h_clock_start();
    p.mode_width = width;
    p.mode_height = height;
    p.mode_fullscreen = fullscreen != FALSE;
    if (p.context_type == 0) h_ws.swap_interval_set(1);

    h_plugin_lists_clear();
    h_plugin_table_build();
    h_post_plugin_setting_create();
    h_plugins_load();
    h_context_make_current(nullptr);  // plug-ins may have switched context
    h_post_plugin_setting_complete();
    h_draw_target_reset();
}
