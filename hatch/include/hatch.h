/* hatch: the platform layer. One window with its OpenGL context, one input
 * record, the three-pass frame loop, buttons, pointers, axes and users, the
 * plug-in host, audio and settings interfaces, requesters and the clipboard.
 * Compiles as C99 and as C++. */
#ifndef HATCH_H
#define HATCH_H

#include "ambit.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Input record and main loop -------------------------------------------- */

/* ---- Window, screen mode, GL lookup, draw target and view -------------------- */

/* ---- Buttons, pointers, axes and key names ------------------------------------ */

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
typedef void (*HEventPumpCallback)(HInputState *input, void *window, uint message,
                                   uintptr_t wparam, intptr_t lparam);
typedef void (*HViewVantageCallback)(float *position);   /* fills float[3] */
typedef void (*HViewDirectionCallback)(float *matrix);   /* fills float[16] */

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

/* ---- Settings registry ------------------------------------------------------------ */

/* ---- File requesters and clipboard ------------------------------------------------- */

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
void hatch_plugin_application_draw(uint framebuffer, uint width, uint height,
                                   float *view_position, boolean position_relative,
                                   float *view_matrix);

#ifdef __cplusplus
}
#endif

#endif
