// The program around the model: its state between frames and the action
// function that draws the canvas, the menu bar, the add popup and the
// property panel and handles them, in every pass.
#pragma once

#include <string>
#include <vector>

#include "editor_recovery.h"
#include "quiver.h"

struct QEditorApp {
    float canvas_matrix[16];  // dragging the canvas background moves it
    float menu_matrix[16];    // dragging the menu bar moves it
    float panel_matrix[16];   // the property panel's placement
    float play_time;          // seconds x 2 since Play was pressed
    float play_value;         // the timer every preview gets
    float popup_center[2];    // where the add popup opens
    float popup_time;         // its opening
    boolean export_flag;      // the save requester was started by Export
    boolean control_held;     // the keyboard's Ctrl, for Ctrl+Y
    boolean shift_held;       // the keyboard's Shift: adding to the selection, big nudges
    // A text field had the keyboard when this event pass began: its keys are
    // the field's, also the Return that ends it.
    boolean typing;
    // The left button's press on the canvas or a preview: where (pointer
    // space), whether it went too far to be a click, with Shift the rubber
    // band from there (canvas units).
    boolean pressed_on_canvas, press_moved, band;
    float press_at[2], band_from[2], band_to[2];
    // Recovery files of earlier runs, offered in the window until loaded,
    // dismissed or made stale by a save.
    std::vector<QEditorRecoveryFile> offers;
    boolean had_widget;  // the first-screen hint is gone for good
    // The file last saved or loaded through the requesters: the recovery
    // file goes beside it.
    std::string save_path;
    // The record a handle drag or a panel edit changes in this event pass,
    // -1 when none: its whole edit becomes one undo step.
    uint editing;
};

extern QEditorApp q_editor_app;

// The state a run starts with (the layout and history are left alone).
void q_editor_app_reset(void);

// After hatch_init: the renderer and the toolkit parts in the order they
// build on each other.
void q_editor_toolkit_start(void);

// The action function (user pointer unused).
void q_editor_action(HInputState *input, void *user);
// After the platform rebuilt the GL context.
void q_editor_gl_context(void);

// Parts of the action function, each in every pass.
void q_editor_view_set(void);
// The grid and the canvas quad (draw pass).
void q_editor_canvas_grid(HInputState *input);
// Previews of every widget with the play value as timer (draw pass).
void q_editor_canvas_previews(HInputState *input);
// Handles of every widget, snapping to the grid, and in the draw pass the
// widgets' name labels.
void q_editor_canvas_edit(HInputState *input);
// The previews' texts and the labels drawn each when called, as the
// reference drawing path (QUIVER_DRAW=reference) draws them; otherwise they
// wait where they cannot overlap what is drawn after them, so that icons
// and texts come in runs.
void q_editor_canvas_texts_in_order(bool in_order);
void q_editor_menu_bar(HInputState *input);
void q_editor_add_popup(HInputState *input);
void q_editor_property_panel(HInputState *input);
// The panel's rows as the last pass filled them (none without a selection).
const QProperty *q_editor_panel_rows(uint *count);
// The id the panel's background registers, which dragging it moves.
void *q_editor_panel_id(void);

// Where the pointer ray through (x, y) of pointer space meets the canvas
// plane, in canvas units.
void q_editor_canvas_point(float x, float y, float *out);
// The left button on the canvas: click to select, Shift+click to toggle,
// Shift+drag a rubber band; TRUE while the band is out (the canvas stays).
boolean q_editor_canvas_select(HInputState *input);
// Draw pass, in canvas space: outlines of the selected widgets and the band.
void q_editor_canvas_outline(HInputState *input);
// The editing keys (event pass): delete, duplicate, clipboard, nudge, align,
// distribute, view, undo and redo, recovery. None while a field has the keys.
void q_editor_keys(HInputState *input);
// Fit every widget into the view / the view of the start.
void q_editor_view_fit(void);
void q_editor_view_reset(void);

// The window's texts in its corners: the status line (the latest message),
// the first screen's hint, the recovery offers with their buttons.
void q_editor_overlay(HInputState *input);
// The offer at index: loaded into the layout (one undo step) / thrown away.
void q_editor_offer_restore(uint index);
void q_editor_offer_dismiss(uint index);
// After a save to path: offers of that layout are stale and go.
void q_editor_offers_saved(const char *path);
