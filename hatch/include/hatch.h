/* hatch: the platform layer. One window with its OpenGL context, one input
 * record, the three-pass frame loop, buttons, pointers, axes and users, the
 * plug-in host, audio and settings interfaces, requesters and the clipboard.
 * Compiles as C99 and as C++.
 *
 * Sections:
 *   Input record and main loop
 *   Window, screen mode, GL lookup, draw target and view
 *   Buttons, pointers, axes and key names
 *   Plug-in host
 *   Audio interface
 *   Settings registry
 *   File requesters and clipboard
 *   Image warp and application draw
 *
 * A whole program (link opal and a hatch binding):
 *
 *   #include "hatch.h"
 *   #include "opal.h"
 *
 *   static void action(HInputState *input, void *user) {
 *       if (input->mode == HAM_EVENT) {
 *           // react: read button events and pointers, change your values; draw nothing
 *       } else if (input->mode == HAM_DRAW) {
 *           // draw only, with GL and opal; the buffers are swapped after this pass
 *       } else {  // HAM_MAIN
 *           // after the frame is shown: animate, load, save
 *       }
 *   }
 *
 *   int main(int argc, char **argv) {
 *       hatch_init(0, argc, argv, 800, 600, 0, FALSE, "My program");
 *       o_init((OProcLookup)hatch_gl_proc_address_get());
 *       hatch_action_func_set(action, NULL);
 *       hatch_launch_main_loop();  // returns when the window is closed or
 *       return 0;                  // an action calls hatch_main_loop_end()
 *   }
 *
 * Every pass gets the same record; button events live for one frame. */
#ifndef HATCH_H
#define HATCH_H

#include "ambit.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Input record and main loop -------------------------------------------- */

/* Context types of hatch_init: 0 and 2 ask for a window with a desktop OpenGL
 * context; once it exists plug-ins are told H_CT_OPENGL, before that -1. */
#define H_CT_OPENGL 0

/* The pass that is running; every call of the action function is one pass. */
typedef enum {
    HAM_DRAW = 0,  /* draw only */
    HAM_EVENT = 1, /* react to input, draw nothing */
    HAM_MAIN = 2   /* after the frame has been shown */
} HActionMode;

/* One pointing device or touch point. Positions are in pointer space: x from
 * -1 (left edge) to +1 (right edge), y on the same scale, positive upwards,
 * spanning +-(height / width). Slot 0 is always the system mouse. */
typedef struct {
    float pointer_x;
    float pointer_y;
    float click_pointer_x[16]; /* position at the frame each button was last pressed */
    float click_pointer_y[16];
    float delta_pointer_x; /* movement since the previous frame */
    float delta_pointer_y;
    boolean button[16];      /* held in this frame */
    boolean last_button[16]; /* held in the previous frame */
    uint button_count;       /* at most 16 */
    char name[32];           /* empty: the slot is being given up */
    uint user_id;
} HPointer;

/* One button or character event of the current frame. */
typedef struct {
    uint button;    /* button code (hatch_buttons[i].code); -1 for a character-only event */
    uint character; /* character code, the key message's extra data, or -1 */
    boolean state;  /* TRUE pressed, FALSE released */
    uint user_id;
} HButtonEvent;

typedef struct HAxis HAxis; /* defined with the buttons below */

/* The one input record; static storage, its address never changes. */
typedef struct {
    HPointer *pointers; /* 256 slots, allocated once */
    uint pointer_count; /* up to and including the highest slot in use */
    HAxis *axes;
    uint axis_count;
    HButtonEvent button_event[16];
    uint button_event_count;
    /* seconds since the previous frame started; with HATCH_FRAME_CLOCK=s in the
     * environment (0 < s <= 1) every frame lasts exactly s, for repeatable frames */
    double delta_time;
    double minute_time; /* position within the current minute, [0, 1) */
    uint draw_id;       /* 0 at each draw pass, +1 per application draw */
    uint user_count;    /* user ids handed out; 0 keyboard+mouse, 1 touch */
    uint frame_number;
    HActionMode mode;
} HInputState;

/* Starts the platform: redirects stdout/stderr to "my_stdout.txt" and
 * "my_stderr.txt" in the working directory (stdout line-buffered, stderr
 * unbuffered, so they survive a crash), builds the button table, opens
 * the window (width or height 0: the screen's size) and loads the plug-ins.
 * argc and argv are accepted and not used. Ends the process with exit code 0
 * when no window or GL context can be made. */
void hatch_init(int context_type, int argc, char **argv, uint width, uint height, uint samples,
                boolean fullscreen, const char *name);
/* Runs frames until the window is closed or hatch_main_loop_end is called:
 * drain messages, then the event, draw and main passes of the action function. */
void hatch_launch_main_loop(void);
/* Ends the main loop after the current frame: the frame's remaining passes
 * run, then hatch_launch_main_loop returns to its caller. The window and GL
 * context stay (closing the window ends the loop too, and removes them); a
 * later hatch_launch_main_loop runs frames again. Called outside the loop,
 * the next launch returns after one frame. */
void hatch_main_loop_end(void);
/* Sets or replaces the action function; also allowed inside an action call,
 * the next call then uses the new one. */
void hatch_action_func_set(void (*func)(HInputState *input, void *user), void *user);
HInputState *hatch_get_input_state(void);
/* Called after hatch_screen_mode_set has built a new window and GL context,
 * so GL resources can be made again. hatch_init clears it. */
void hatch_gl_context_update_func_set(void (*func)(void));
/* High-resolution clock: whole seconds and fractions in 1/4294967295 s.
 * Either pointer may be null. Works before hatch_init. */
void hatch_get_current_time(uint *seconds, uint *fractions);
float hatch_time_delta_get(void);
/* TRUE for context types 0 and 2. */
boolean hatch_support_context(int context_type);

/* Queries of hatch_support_functionality; 10 and above answer 0. */
typedef enum {
    H_SF_POINTER_COUNT_MAX = 0,
    H_SF_TOUCH_POINTER_COUNT_MAX = 1,
    H_SF_MOUSE_BUTTON_COUNT = 2,
    H_SF_FULLSCREEN = 3,
    H_SF_VIEW_POSITION = 4,
    H_SF_VIEW_ROTATION = 5,
    H_SF_MOUSE_WARP = 6,
    H_SF_EXECUTE = 7,
    H_SF_REQUESTER = 8,
    H_SF_CLIPBOARD = 9
} HSupportFunctionality;
uint hatch_support_functionality(uint query);

/* ---- Window, screen mode, GL lookup, draw target and view -------------------- */

/* Rebuilds the window at width x height (0 in either: the screen's size) when
 * size or fullscreen differ from the current mode; the new window has a new,
 * unshared GL context and the GL-context-update function is called once.
 * FALSE (mode unchanged) when the new window cannot be made. */
boolean hatch_screen_mode_set(uint width, uint height, uint samples, boolean fullscreen);
/* Writes the size being drawn (an image warp's view during its draws, the
 * window otherwise) and the fullscreen flag; each pointer may be null.
 * Returns height / width. */
double hatch_screen_mode_get(uint *width, uint *height, boolean *fullscreen);

/* GL procedure lookup: a GL function's address by name, or null. */
typedef void *(*HGLProcAddressFunc)(const char *name);
/* The platform's lookup. While the main context is current, names starting
 * with "glBindFramebuffer" give a wrapper that binds the draw target's
 * framebuffer when asked for framebuffer 0. */
HGLProcAddressFunc hatch_gl_proc_address_get(void);

/* The viewer's position relative to the screen (float[3]), pre-filled by the
 * caller with its default; view trackers and image warps may change it. */
void hatch_view_vantage(float *position);
/* The view's rotation (float[16]): identity unless a tracker or a warp sets one. */
void hatch_view_direction(float *matrix);

/* ---- Buttons, pointers, axes and key names ------------------------------------ */

/* One entry of the button table: a name (never owned by the table) and the
 * code that button events carry. Keys have their virtual key code; logical
 * buttons and plug-in buttons have 0x10000 + their table index. */
typedef struct {
    const char *name;
    uint code;
} HButtonName;

/* Table indices, the stable names of the logical buttons. Compare events with
 * hatch_buttons[HATCH_BUTTON_...].code, never with the index. Entry 26 has
 * no name and shares code 8 (Backspace) with "Back". */
typedef enum {
    HATCH_BUTTON_CANCEL = 0,
    HATCH_BUTTON_BACK = 1,
    HATCH_BUTTON_TAB = 2,
    HATCH_BUTTON_CLEAR = 3,
    HATCH_BUTTON_RETURN = 4,
    HATCH_BUTTON_SHIFT = 5,
    HATCH_BUTTON_CONTROL = 6,
    HATCH_BUTTON_MENU = 7,
    HATCH_BUTTON_PAUSE = 8,
    HATCH_BUTTON_CAPITAL = 9,
    HATCH_BUTTON_ESCAPE = 10,
    HATCH_BUTTON_SPACE = 11,
    HATCH_BUTTON_PREVIOUS = 12,
    HATCH_BUTTON_NEXT = 13,
    HATCH_BUTTON_END = 14,
    HATCH_BUTTON_HOME = 15,
    HATCH_BUTTON_LEFT = 16,
    HATCH_BUTTON_UP = 17,
    HATCH_BUTTON_RIGHT = 18,
    HATCH_BUTTON_DOWN = 19,
    HATCH_BUTTON_SELECT = 20,
    HATCH_BUTTON_PRINT = 21,
    HATCH_BUTTON_EXECUTE = 22,
    HATCH_BUTTON_SCREENSHOT = 23,
    HATCH_BUTTON_INSERT = 24,
    HATCH_BUTTON_DELETE = 25,
    HATCH_BUTTON_UNNAMED = 26,
    HATCH_BUTTON_HELP = 27,
    HATCH_BUTTON_0 = 28,
    HATCH_BUTTON_1 = 29,
    HATCH_BUTTON_2 = 30,
    HATCH_BUTTON_3 = 31,
    HATCH_BUTTON_4 = 32,
    HATCH_BUTTON_5 = 33,
    HATCH_BUTTON_6 = 34,
    HATCH_BUTTON_7 = 35,
    HATCH_BUTTON_8 = 36,
    HATCH_BUTTON_9 = 37,
    HATCH_BUTTON_A = 38,
    HATCH_BUTTON_B = 39,
    HATCH_BUTTON_C = 40,
    HATCH_BUTTON_D = 41,
    HATCH_BUTTON_E = 42,
    HATCH_BUTTON_F = 43,
    HATCH_BUTTON_G = 44,
    HATCH_BUTTON_H = 45,
    HATCH_BUTTON_I = 46,
    HATCH_BUTTON_J = 47,
    HATCH_BUTTON_K = 48,
    HATCH_BUTTON_L = 49,
    HATCH_BUTTON_M = 50,
    HATCH_BUTTON_N = 51,
    HATCH_BUTTON_O = 52,
    HATCH_BUTTON_P = 53,
    HATCH_BUTTON_Q = 54,
    HATCH_BUTTON_R = 55,
    HATCH_BUTTON_S = 56,
    HATCH_BUTTON_T = 57,
    HATCH_BUTTON_U = 58,
    HATCH_BUTTON_V = 59,
    HATCH_BUTTON_W = 60,
    HATCH_BUTTON_X = 61,
    HATCH_BUTTON_Y = 62,
    HATCH_BUTTON_Z = 63,
    HATCH_BUTTON_NUM_PAD_0 = 64,
    HATCH_BUTTON_NUM_PAD_1 = 65,
    HATCH_BUTTON_NUM_PAD_2 = 66,
    HATCH_BUTTON_NUM_PAD_3 = 67,
    HATCH_BUTTON_NUM_PAD_4 = 68,
    HATCH_BUTTON_NUM_PAD_5 = 69,
    HATCH_BUTTON_NUM_PAD_6 = 70,
    HATCH_BUTTON_NUM_PAD_7 = 71,
    HATCH_BUTTON_NUM_PAD_8 = 72,
    HATCH_BUTTON_NUM_PAD_9 = 73,
    HATCH_BUTTON_MULTIPLY = 74,
    HATCH_BUTTON_ADD = 75,
    HATCH_BUTTON_SUBTRACT = 76,
    HATCH_BUTTON_DIVIDE = 77,
    HATCH_BUTTON_F1 = 78,
    HATCH_BUTTON_F2 = 79,
    HATCH_BUTTON_F3 = 80,
    HATCH_BUTTON_F4 = 81,
    HATCH_BUTTON_F5 = 82,
    HATCH_BUTTON_F6 = 83,
    HATCH_BUTTON_F7 = 84,
    HATCH_BUTTON_F8 = 85,
    HATCH_BUTTON_F9 = 86,
    HATCH_BUTTON_F10 = 87,
    HATCH_BUTTON_F11 = 88,
    HATCH_BUTTON_F12 = 89,
    HATCH_BUTTON_F13 = 90,
    HATCH_BUTTON_F14 = 91,
    HATCH_BUTTON_F15 = 92,
    HATCH_BUTTON_F16 = 93,
    HATCH_BUTTON_F17 = 94,
    HATCH_BUTTON_F18 = 95,
    HATCH_BUTTON_F19 = 96,
    HATCH_BUTTON_F20 = 97,
    HATCH_BUTTON_F21 = 98,
    HATCH_BUTTON_F22 = 99,
    HATCH_BUTTON_F23 = 100,
    HATCH_BUTTON_F24 = 101,
    HATCH_BUTTON_VOLUME_DOWN = 102,
    HATCH_BUTTON_VOLUME_UP = 103,
    HATCH_BUTTON_NEXT_TRACK = 104,
    HATCH_BUTTON_PREVIOUS_TRACK = 105,
    HATCH_BUTTON_STOP = 106,
    HATCH_BUTTON_PLAY_PAUSE = 107,
    HATCH_BUTTON_FACE_A = 108,
    HATCH_BUTTON_FACE_B = 109,
    HATCH_BUTTON_FACE_C = 110,
    HATCH_BUTTON_FACE_D = 111,
    HATCH_BUTTON_FACE_X = 112,
    HATCH_BUTTON_FACE_Y = 113,
    HATCH_BUTTON_FACE_Z = 114,
    HATCH_BUTTON_FACE_W = 115,
    HATCH_BUTTON_YES = 116,
    HATCH_BUTTON_NO = 117,
    HATCH_BUTTON_UNDO = 118,
    HATCH_BUTTON_REDO = 119,
    HATCH_BUTTON_CUT = 120,
    HATCH_BUTTON_COPY = 121,
    HATCH_BUTTON_PASTE = 122,
    HATCH_BUTTON_SEARCH = 123,
    HATCH_BUTTON_SHOLDER_LEFT_1 = 124,
    HATCH_BUTTON_SHOLDER_LEFT_2 = 125,
    HATCH_BUTTON_SHOLDER_LEFT_3 = 126,
    HATCH_BUTTON_SHOLDER_LEFT_4 = 127,
    HATCH_BUTTON_SHOLDER_RIGHT_1 = 128,
    HATCH_BUTTON_SHOLDER_RIGHT_2 = 129,
    HATCH_BUTTON_SHOLDER_RIGHT_3 = 130,
    HATCH_BUTTON_SHOLDER_RIGHT_4 = 131,
    HATCH_BUTTON_SCROLL_UP = 132,
    HATCH_BUTTON_SCROLL_DOWN = 133,
    HATCH_BUTTON_SCROLL_LEFT = 134,
    HATCH_BUTTON_SCROLL_RIGHT = 135,
    HATCH_BUTTON_INVENTORY_NEXT = 136,
    HATCH_BUTTON_INVENTORY_PREVIUS = 137,
    HATCH_BUTTON_FIRST_FREE = 138, /* entries from here on are for plug-ins */
    HATCH_BUTTON_COUNT = 394
} HButtonIndex;

/* The button table, HATCH_BUTTON_COUNT entries, built by hatch_init. */
extern HButtonName *hatch_buttons;

/* One analogue input of a plug-in. dimensions says how many components of
 * axis are meaningful; type and dimensions are stored as given. */
struct HAxis {
    float axis[3];
    uint dimensions;
    uint type;
    char name[32]; /* empty: free slot */
    uint user_id;
};

/* TRUE when this frame holds a press of the code from the user (-1: any user). */
boolean hatch_button_get(uint user_id, uint button);
/* Event pass only: *last_press = *press, then *press takes the state of every
 * event of the code from the user (-1: any), in order. Keep both per button
 * across frames to see presses, holds and releases. */
void hatch_button_get_up_down(uint user_id, boolean *press, boolean *last_press, uint button);
/* Copies the first table name with this code, cut to buffer_size - 1
 * characters; FALSE when no entry has the code. user_id is not used. */
boolean hatch_button_get_name(uint user_id, uint button, char *buffer, uint buffer_size);
/* Asks for an on-screen keyboard; this platform has none and does nothing. */
void hatch_button_keyboard(uint user_id);
/* While set, the cursor is returned to the window centre every frame, so the
 * mouse pointer reads the displacement since the last frame. */
void hatch_set_mouse_warp(boolean warp);
/* Moves the cursor (in the next frame) by the difference between the target
 * in pointer space and the mouse pointer's position. */
void hatch_set_mouse_move(float x, float y);

/* For plug-ins (through the function table); the window system uses them too. */
/* The next user id (2, 3, ...). */
uint hatch_plugin_user_allocate(void);
/* index below HATCH_BUTTON_FIRST_FREE: the code of that logical button. Above:
 * takes the first free entry for name (kept, not copied) and returns its code;
 * -1 when all are taken. */
uint hatch_plugin_button_allocate(uint index, const char *name);
/* Appends an event to this frame's list; dropped when 16 are there. */
void hatch_plugin_button_set(uint user_id, uint button, boolean state, uint character);
/* Gives the plug-in entry with this code back. */
void hatch_plugin_button_free(uint button);
/* A pointer slot for the user with button_count (at most 16) buttons at (x, y),
 * reusing the lowest free slot; -1 when all 256 are in use. */
uint hatch_plugin_pointer_allocate(uint user_id, uint button_count, float x, float y,
                                   const char *name);
/* Sets position and the pointer's button_count buttons. */
void hatch_plugin_pointer_set(uint pointer, float x, float y, const boolean *buttons);
/* Empties the name; the slot is free once its first button has been up for a frame. */
void hatch_plugin_pointer_free(uint pointer);
/* An axis slot, reusing the lowest free one; values start at 0. */
uint hatch_plugin_axis_allocate(uint user_id, const char *name, uint type, uint dimensions);
void hatch_plugin_axis_set(uint axis, float x, float y, float z);
void hatch_plugin_axis_free(uint axis);

/* ---- Plug-in host --------------------------------------------------------------- */

/* Plug-ins are shared libraries in the working directory (names containing
 * ".so"), loaded by hatch_init. Each gets the same 63-entry AmbitFunctionList
 * through its ambit_lib_main and registers its callbacks through it. These
 * are the registration functions that the table points at; they do not check
 * their arguments (never register a null function) and nothing is ever
 * unregistered. All callbacks run on the main thread. */

typedef void (*HMainCallback)(HInputState *input);
/* Called for one window message with the window (untyped), the message id
 * and its two parameters; the result is not used. */
typedef void (*HEventPumpCallback)(HInputState *input, void *window, uint message, uintptr_t wparam,
                                   intptr_t lparam);
typedef void (*HViewVantageCallback)(float *position); /* fills float[3] */
typedef void (*HViewDirectionCallback)(float *matrix); /* fills float[16] */

/* Appends to the main list: called every frame after the pointers are
 * updated, before the event pass, in registration order. */
void hatch_plugin_callback_set_main(HMainCallback func);
/* Appends to the event-pump list. For each window message only the first
 * entry whose filter equals the message's first parameter (wparam), or whose
 * filter is -1, is called; with consume TRUE the platform then skips its own
 * handling of the message. */
void hatch_plugin_callback_set_event_pump(uint filter, boolean consume, HEventPumpCallback func);
/* View trackers combined by hatch_view_vantage / hatch_view_direction. */
void hatch_plugin_callback_set_view_vantage(HViewVantageCallback func, boolean additive);
void hatch_plugin_callback_set_view_direction(HViewDirectionCallback func);
/* 0 (H_CT_OPENGL) once the window's GL context exists, -1 otherwise. */
int hatch_plugin_context_type_get(void);
/* The window's native handle (an X11 Window cast to a pointer on this
 * platform); null before the window exists. */
void *hatch_plugin_windows_window_handle_get(void);

/* ---- Audio interface ------------------------------------------------------------- */

/* The platform makes no sound: every call is fanned out to the audio units
 * that plug-ins create, and units without the callback are skipped. With no
 * unit every call succeeds and nothing is heard. The meaning of the values
 * passed through (floats, words, channel descriptions) is the units' affair;
 * they arrive unchanged and in order. Ids are the ones these functions handed
 * out; an id never handed out (such as the -1 of an untracked play) does
 * nothing. */

/* Audio unit ids: HATCH_AUDIO_UNIT_BASE + index, in creation order. */
#define HATCH_AUDIO_UNIT_BASE 11382600

/* Unit callbacks, one slot each. Handles are the unit's own numbers. */
typedef uint (*HAudioSoundCreateCallback)(uint type, uint channels, uint length, uint rate,
                                          void *data, const char *name);
typedef void (*HAudioSoundDestroyCallback)(uint sound);
typedef uint (*HAudioSoundPlayCallback)(uint sound, float *position, float *vector, float float_a,
                                        float float_b, uint word_a, uint word_b, boolean untracked);
typedef boolean (*HAudioSoundIsPlayingCallback)(uint playing);
typedef void (*HAudioSoundSetCallback)(uint playing, float *position, float *vector, float float_a,
                                       float float_b, uint word_a, uint word_b);
typedef void (*HAudioSoundStopCallback)(uint playing);
typedef uint (*HAudioStreamCreateCallback)(uint word_a, uint word_b, uint word_c, float float_a,
                                           uint word_d);
typedef void (*HAudioStreamDestroyCallback)(uint stream);
typedef void (*HAudioStreamFeedCallback)(uint stream, uint word_a, uint word_b, uint word_c,
                                         uint word_d);
typedef uint (*HAudioStreamBufferLeftCallback)(uint stream);
typedef void (*HAudioStreamSetCallback)(uint stream, uint word_a, uint word_b, float float_a,
                                        uint word_c);
typedef void (*HAudioListenerCallback)(uint word_a, uint word_b, uint word_c, uint word_d,
                                       float float_a, float float_b);
/* buffer already points at the channel's first sample. */
typedef uint (*HAudioReadCallback)(void *buffer, uint type, uint channel, uint length);

/* Application side. Sound id: each unit's sound handle is kept. */
uint hatch_audio_sound_create(uint type, uint channels, uint length, uint rate, void *data,
                              const char *name);
/* position and vector are float[3]. Returns a playing id, or -1 when untracked
 * (the units still play it, but it cannot be changed or stopped). */
uint hatch_audio_sound_play(uint sound, float *position, float *vector, float float_a,
                            float float_b, uint word_a, uint word_b, boolean untracked);
void hatch_audio_sound_set(uint playing, float *position, float *vector, float float_a,
                           float float_b, uint word_a, uint word_b);
boolean hatch_audio_sound_is_playing(uint playing); /* TRUE when any unit says so */
void hatch_audio_sound_stop(uint playing);          /* the id is free for the next play */
uint hatch_audio_stream_create(uint word_a, uint word_b, uint word_c, float float_a, uint word_d);
void hatch_audio_stream_destroy(uint stream);
void hatch_audio_stream_feed(uint stream, uint word_a, uint word_b, uint word_c, uint word_d);
uint hatch_audio_stream_buffer_left(
    uint stream); /* smallest over the units; 4294967295 with none */
void hatch_audio_stream_set(uint stream, uint word_a, uint word_b, float float_a, uint word_c);
void hatch_audio_listener(uint word_a, uint word_b, uint word_c, uint word_d, float float_a,
                          float float_b);
void hatch_audio_master_volume_set(float volume); /* stored only; 0.5 after hatch_init */
float hatch_audio_master_volume_get(void);
/* Capture units are the units with read channels, numbered from 0 in unit order. */
uint hatch_audio_read_units(void);
uint hatch_audio_read_channels_availables(uint capture_unit); /* 0 when there is no such unit */
/* Reads one channel of interleaved samples of type 0 (8-bit), 1 (16-bit), 2 or
 * 3 (32-bit) into buffer. Returns the unit's result; 0 for another type or
 * when there is no such capture unit. */
uint hatch_audio_read(uint capture_unit, void *buffer, uint type, uint channel, uint length);

/* Plug-in side (entries of the function table). Units must be created before
 * the application makes its first sound or stream (that is, while plug-ins
 * load). A setter given an id that is not a created unit prints its message
 * and stores nothing. */
uint hatch_plugin_audio_unit_create(void);
void hatch_plugin_callback_set_audio_sound_create(uint unit_id, HAudioSoundCreateCallback func);
void hatch_plugin_callback_set_audio_sound_destroy(uint unit_id, HAudioSoundDestroyCallback func);
void hatch_plugin_callback_set_audio_sound_play(uint unit_id, HAudioSoundPlayCallback func);
void hatch_plugin_callback_set_audio_sound_is_playing(uint unit_id,
                                                      HAudioSoundIsPlayingCallback func);
void hatch_plugin_callback_set_audio_sound_set(uint unit_id, HAudioSoundSetCallback func);
void hatch_plugin_callback_set_audio_sound_stop(uint unit_id, HAudioSoundStopCallback func);
void hatch_plugin_callback_set_audio_stream_create(uint unit_id, HAudioStreamCreateCallback func);
void hatch_plugin_callback_set_audio_stream_destroy(uint unit_id, HAudioStreamDestroyCallback func);
void hatch_plugin_callback_set_audio_stream_feed(uint unit_id, HAudioStreamFeedCallback func);
void hatch_plugin_callback_set_audio_stream_buffer_left(uint unit_id,
                                                        HAudioStreamBufferLeftCallback func);
void hatch_plugin_callback_set_audio_stream_set(uint unit_id, HAudioStreamSetCallback func);
void hatch_plugin_callback_set_audio_listener(uint unit_id, HAudioListenerCallback func);
/* Makes the unit a capture unit when channel_count is not 0; the channel
 * descriptions (channel_count x 3 values) are copied. */
void hatch_plugin_callback_set_audio_read(uint unit_id, HAudioReadCallback func, uint channel_count,
                                          const uint *channel_descriptions);
float hatch_plugin_audio_master_volume_get(void);

/* ---- Settings registry ------------------------------------------------------------ */

/* Plug-in settings, one process-wide list; a setting's id is its index (ids
 * move down by one when the platform removes its "Post Plugin" placeholder
 * after loading). The registry only stores values, and the access functions
 * neither test the id (pass ids below hatch_settings_count) nor the type:
 * every kind reads and writes the same sixteen value words. */
#define HATCH_SETTING_TOGGLE 0 /* byte 0 of word 0 */
#define HATCH_SETTING_SELECT 1 /* word 0 selected option, word 1 option count */

/* Plug-in table only. Copies name (at most 63 characters) and, for a select,
 * every option name. Values start at zero. Returns the new id. */
uint hatch_settings_create(uint type, const char *name, uint option_count,
                           const char **option_names);
uint hatch_settings_count(void);
uint hatch_settings_type(uint id);
const char *hatch_settings_name(uint id);
boolean hatch_settings_toggle_get(uint id);
void hatch_settings_toggle_set(uint id, boolean toggle);
uint hatch_settings_select_get(uint id);
void hatch_settings_select_set(uint id, uint select); /* no range check */
uint hatch_settings_select_count_get(uint id);
const char *hatch_settings_select_name_get(uint id, uint option);
int hatch_settings_number_int_get(uint id); /* word 0, shared with select */
void hatch_settings_number_int_set(uint id, int number);
float hatch_settings_number_float_get(uint id); /* word 0 as float */
void hatch_settings_number_float_set(uint id, float number);
float hatch_settings_slider_get(uint id); /* same word as number float */
void hatch_settings_slider_set(uint id, float slider);
void hatch_settings_2d_get(uint id, float *a, float *b);
void hatch_settings_2d_set(uint id, float a, float b);
void hatch_settings_3d_get(uint id, float *a, float *b, float *c);
void hatch_settings_3d_set(uint id, float a, float b, float c);
void hatch_settings_color_get(uint id, float *red, float *green,
                              float *blue); /* same words as 3D */
void hatch_settings_color_set(uint id, float red, float green, float blue);
void hatch_settings_4x4_matrix_get(uint id, float *matrix);       /* copies 16 floats out */
void hatch_settings_4x4_matrix_set(uint id, const float *matrix); /* copies 16 floats in */

/* ---- File requesters and clipboard ------------------------------------------------- */

/* File requesters: the desktop's open or save dialog runs on a thread of its
 * own, so frames go on while it is open. Start one, then poll once per frame;
 * the first non-null result is the confirmed path, a new allocation that the
 * caller frees. A cancelled dialog never produces a result. The dialog
 * program is $HATCH_REQUESTER when set (argument "open" or "save", the path
 * on its standard output, a non-zero exit for cancel), else zenity, else
 * kdialog. Paths hold at most 259 bytes and no line break or NUL; other
 * answers are refused with a message. A dialog still open when the program
 * ends is ended with it. */
void hatch_requester_save(void);
void hatch_requester_load(void);
char *hatch_requester_save_get(void);
char *hatch_requester_load_get(void); /* every '\\' of the path turned into '/' */

/* The text clipboard (Latin-1 text). get returns a new allocation that the
 * caller frees, or NULL when there is no text (no owner, only other data, or
 * no answer in time); an empty text gives "". set keeps a copy and returns
 * FALSE when the clipboard cannot be taken. */
char *hatch_clipboard_get(void);
boolean hatch_clipboard_set(const char *text);

/* ---- Image warp and application draw ------------------------------------------------ */

/* An image warp takes over the draw pass when the "Post Plugin" setting
 * selects it: it draws the application into framebuffers of its choosing
 * with hatch_plugin_application_draw and returns TRUE when it drew the frame. */
typedef boolean (*HImageWarpCallback)(HInputState *input);

/* Registers a warp under a name (kept, not copied) and gives it a GL context
 * of its own that shares objects with the main one; that context is made
 * current. Warps registered after start-up are neither offered nor used.
 * Ends the process (exit code 0) when no context can be created. */
void hatch_plugin_callback_set_image_warp(HImageWarpCallback func, const char *name);
/* Draws the application once into framebuffer (0 = the window) at
 * width x height (0 = the window's), with an optional view position
 * (float[3], relative to the tracked vantage or absolute) and view matrix
 * (float[16]). While the action function runs, hatch_screen_mode_get,
 * hatch_view_vantage and hatch_view_direction answer for this draw and a bind
 * of framebuffer 0 through the GL lookup binds the given framebuffer.
 * Increments the record's draw_id. */
void hatch_plugin_application_draw(uint framebuffer, uint width, uint height, float *view_position,
                                   boolean position_relative, float *view_matrix);

#ifdef __cplusplus
}
#endif

#endif
