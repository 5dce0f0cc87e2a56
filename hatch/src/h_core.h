// State and helpers shared by the files of the loop / window core (init,
// main loop, window, window procedure, buttons, pointers, axes, clock). The
// plug-in host and the other parts go through h_internal.h only.
#pragma once

#include "h_internal.h"

constexpr uint H_POINTER_MAX = 256;
constexpr uint H_POINTER_BUTTON_MAX = 16;
constexpr uint H_BUTTON_EVENT_MAX = 16;
constexpr uint H_NAME_MAX = 32;    // pointer and axis names, NUL included
constexpr uint H_TITLE_MAX = 512;  // window title, NUL included

// Process-wide platform state beside the input record.
struct HPlatform {
    // Window (window.cpp)
    uint client_width = 800, client_height = 600;  // latest resize
    int centre_x = 400, centre_y = 300;            // screen pixels, every frame
    uint screen_width = 0, screen_height = 0;      // cache, refreshed every frame
    uint desktop_width = 0, desktop_height = 0;    // screen size before any display mode change
    uint mode_width = 0, mode_height = 0;          // current screen mode
    boolean mode_fullscreen = FALSE;
    char title[H_TITLE_MAX] = {};
    bool stereo = true;  // in: ask for stereo first; out: whether it was obtained
    int context_type = -1;
    void *current_context = nullptr;  // the context last made current; null: none yet
    bool captured = false;

    // Window procedure (window_proc.cpp)
    bool control_held = false, shift_held = false;
    bool quit = false;

    // Loop (main_loop.cpp)
    HActionFunc action = nullptr;
    void *action_user = nullptr;
    void (*gl_context_update)() = nullptr;
    bool loop_end = false;  // hatch_main_loop_end: return after the current frame

    // Clock (clock.cpp)
    uint clock_seconds = 0, clock_fractions = 0;

    // Frame pacing (frame_pacing.cpp)
    bool pacing_on = false, pacing_started = false;
    uint64_t pacing_period = 0;  // counts per display refresh
    uint64_t pacing_last = 0;    // counter at the end of the previous frame

    // Mouse (pointers.cpp)
    bool mouse_warp = false;
    bool mouse_move_pending = false;
    float mouse_move_x = 0, mouse_move_y = 0;
};
extern HPlatform h_platform;

// Window (window.cpp)
bool h_window_create(uint width, uint height, boolean fullscreen, uint samples, const char *title,
                     bool *stereo);
void h_window_destroy();
bool h_display_mode_set(uint width, uint height);
void h_screen_size_refresh();

// Buttons (buttons.cpp)
void h_buttons_build();
uint h_button_code(uint index);
void h_button_events_prune();  // keeps only wheel presses, turned into releases

// Pointers (pointers.cpp)
void h_pointers_reset();      // clears the 256 slots and allocates the mouse as slot 0
void h_mouse_frame_update();  // cursor read, pending move, warp, slot 0 position
void h_pointers_frame_begin();
void h_pointers_frame_end();
// Slots below H_POINTER_MAX only. A change would lose an edge when it undoes a
// button change that no frame has seen yet.
uint h_pointer_button_count(uint slot);
bool h_pointer_change_would_lose(uint slot, const boolean *buttons);
void h_pointer_apply(uint slot, float x, float y, const boolean *buttons);
void h_pointer_free_apply(uint slot);

// Held input (input_hold.cpp): what would undo a change no frame has seen
// waits for the next frame, and everything after it too, in order.
void h_input_hold_reset();
bool h_input_holding();
void h_input_message(const HMessage &message);  // the window procedure now, or held
bool h_input_release();  // the held input up to the next edge; false once the window closed

// Axes (axes.cpp)
void h_axes_reset();

// Clock (clock.cpp)
void h_clock_start();
void h_clock_advance(HInputState *input);

// Window procedure state (window_proc.cpp)
void h_window_proc_reset();
bool h_window_proc_would_lose(const HMessage &message);
