// Internal seams between the parts of the platform core: the loop and window
// procedure on one side, the plug-in host, image warp, settings and audio on
// the other. Nothing here is public.
#pragma once

#include "hatch.h"
#include "h_window_system.h"
#include "h_report.h"

// ---- Provided by the loop / window core (main_loop.cpp, window.cpp, ...) -------

// The draw target: into which framebuffer, at which size, with which view the
// application is drawing right now.
struct HDrawTarget {
    uint view_width, view_height;
    uint framebuffer;
    float *view_position;  // float[3] or null
    boolean position_relative;
    float *view_matrix;  // float[16] or null
};
HDrawTarget *h_draw_target();
void h_draw_target_reset();  // view size = window size, framebuffer 0, no position, relative, no matrix

// Switches GL context through the current-context cache; null means the main context.
bool h_context_make_current(void *context);
// Binds a framebuffer with the real glBindFramebufferEXT (looked up once); no-op without GL.
void h_framebuffer_bind_real(uint framebuffer);
void h_gl_flush();

// The action function and its user pointer (null function when none is set).
typedef void (*HActionFunc)(HInputState *input, void *user);
HActionFunc h_action_func_get(void **user);

// 0 once the window's GL context exists, -1 otherwise.
int h_context_type_get();
// Client size of the window (the latest resize).
void h_client_size_get(uint *width, uint *height);

// Adds one button event to this frame's list; dropped beyond 16.
void h_button_event_add(uint user_id, uint button, boolean state, uint character);

// The window procedure: every message effect on the platform state and the
// input record; returns the default handling's result.
intptr_t h_window_proc(const HMessage &message);
// hatch_launch_main_loop in pieces, so a frame can be run on its own (tests,
// benchmarks): begin shows and focuses the window; frame drains all waiting
// messages and then runs one frame. False once the quit flag is set.
void h_main_loop_begin();
bool h_main_loop_frame();

// Frame pacing (frame_pacing.cpp): start reads the setting and the display's
// refresh rate (once, when the loop begins); pace runs after each swap and
// waits out the rest of the refresh period since the previous frame's end.
// The wait is a sleep for a number of counter counts, which tests replace
// (the fake's clock is scripted); set returns the previous one, null restores
// the real sleep.
typedef void (*HPacingSleep)(uint64_t counts);
void h_frame_pacing_start();
void h_frame_pace();
HPacingSleep h_frame_pacing_sleep_set(HPacingSleep sleep);
// The rate pacing uses for a reported one: the default 60 Hz when unknown (0) or implausible.
double h_frame_pacing_rate(double reported);

// ---- Provided by the plug-in host (plugin_host.cpp, image_warp.cpp, ...) -------

// hatch_init, in this order after the window: every plug-in list and the
// audio tables are emptied (master volume 0.5); the plug-in function table is
// built; the "Post Plugin" setting is created; the plug-ins are loaded; the
// setting becomes a select over the image warps they registered and "None",
// or goes when they registered none.
void h_plugin_lists_clear();
void h_plugin_table_build();
void h_post_plugin_setting_create();
void h_plugins_load();
void h_post_plugin_setting_complete();

// Every frame, after the pointers are updated and before the event pass.
void h_plugin_main_callbacks_run(HInputState *input);
// Event-pump callbacks for one window message; true when the matching entry
// consumes it (the platform's own handling is then skipped).
bool h_event_pump_dispatch(HInputState *input, const HMessage &message);
// Draw-pass branch of the selected image warp; true when the pass is finished.
bool h_image_warp_draw(HInputState *input);

// View tracker lists, combined by hatch_view_vantage / hatch_view_direction.
struct HViewVantageEntry {
    void (*func)(float *position);
    boolean additive;
};
uint h_view_vantage_entries(const HViewVantageEntry **entries);
typedef void (*HViewDirectionFunc)(float *matrix);
uint h_view_direction_entries(const HViewDirectionFunc **entries);

// ---- Provided by the settings registry and the audio interface (settings.cpp, audio.cpp)

void h_settings_reset();  // at start-up, before any plug-in: the list is empty
// "Post Plugin" completion: turn a setting into a select over the given option
// names (pointers kept, not copied) with one option selected, or remove it
// (later settings move down one index).
void h_settings_make_select(uint id, uint option_count, const char **option_names, uint selected);
void h_settings_remove(uint id);
void h_audio_reset();  // no units, empty sound and playing tables, master volume 0.5
