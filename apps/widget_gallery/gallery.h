// The widget gallery: one window, one page per toolkit piece, each piece on a
// value of its own so that a person can try it and end-to-end tests can drive
// it. Pages use the libraries' public API only, as any program would.
#pragma once

#include "hatch.h"
#include "opal.h"
#include "quiver.h"

// What every page gets: the input record of this pass and the view's aspect
// (height / width); the page's area is x -1..1, y -aspect..aspect - 0.15
// (the top strip holds the page tabs, in two rows).
struct GalleryContext {
    HInputState *input;
    float aspect;
};

struct GalleryPage {
    const char *name;  // shown on its tab; GALLERY_PAGE selects a page by it at start
    void (*action)(GalleryContext *context);
};

// The page table (pages.cpp): one line per page.
extern const GalleryPage gallery_pages[];
extern const unsigned gallery_page_count;

// The gallery's own text size: readable at the window's size (the toolkit's
// default, QUIVER_T_SIZE, is meant for labels inside 3D scenes).
constexpr float kGalleryTextSize = 0.016f;

// A label at (x, y) of the flat page view, white, at the gallery's text size,
// in the words of quiver_language_translation.txt when it has them.
void gallery_label(float x, float y, const char *text);
// Text drawn the same way as it stands: values, what a user typed.
void gallery_text(float x, float y, const char *text);
// A label followed by a value, drawn the same way.
void gallery_value(float x, float y, const char *label, double value);
// One line on standard output (my_stdout.txt), flushed at once: what a page
// reports when one of its values changes, for people and tests to read.
void gallery_report(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The manipulator pages' scenes (gallery_scenes.cpp). A scene's camera looks
// at pointer-space point (x, y) from distance, tilted down and turned.
void gallery_scene_camera(OMatrix *m, float x, float y, float distance, float aspect);
// The ground grid of a scene, queued in the current matrix.
void gallery_scene_grid();
struct GalleryScenes {
    void (*draw)();                            // every scene, in the draw pass
    void (*manipulators)(HInputState *input);  // every pass
    void (*labels)();                          // in the flat page view
    void (*report)();                          // in the event pass, after the manipulators
};
void gallery_scenes_pass(HInputState *input, const GalleryScenes &scenes);

// The pages.
void gallery_page_start(GalleryContext *context);
void gallery_page_text_edit(GalleryContext *context);
void gallery_page_panels(GalleryContext *context);
// All 82 icons with their numbers, lit by the pointer; a click selects one.
void gallery_page_icons(GalleryContext *context);
void gallery_page_manipulators(GalleryContext *context);
// Text buttons in three alignments and a button list; clicks are reported.
void gallery_page_buttons(GalleryContext *context);
// The radial text popup, opened by holding the right button.
void gallery_page_popup(GalleryContext *context);
// Icon buttons, toggles and a popup icon with content of its own.
void gallery_page_icon_widgets(GalleryContext *context);
// Gamepad navigation, with the keyboard standing in for a gamepad user.
void gallery_page_navigation(GalleryContext *context);
// 256 text buttons and 64 icon buttons at once, for measuring a frame.
void gallery_page_many_widgets(GalleryContext *context);
// Radial sliders, the colour wheel, the radial select, and property panels
// editing a small record with a row of every kind.
void gallery_page_slider(GalleryContext *context);
void gallery_page_wheel(GalleryContext *context);
void gallery_page_select(GalleryContext *context);
void gallery_page_properties(GalleryContext *context);
// The box and rotation manipulators.
void gallery_page_boxes(GalleryContext *context);
