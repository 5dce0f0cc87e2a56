// The conventions every widget shares, written once: when a widget is
// active, when it was activated (the click rule, the forced element, the
// gamepad rule), how a user's stick is found, how an icon appears with the
// timer, and the popup's own view. A widget file includes this and reads in
// one order: early out, id, layout, elements, behaviour, drawing.
#pragma once

#include "quiver.h"

#include "q_user_input.h"

#include <cstdint>
#include <limits>

// Matches any part of an id: widgets of one element ask without a part.
constexpr uint Q_WIDGET_ANY_PART = uint(-1);

// Below this a widget's timer means it is still appearing.
constexpr float Q_WIDGET_SHOWN = 0.999f;

// The highlight tint of icon widgets while active.
constexpr float Q_WIDGET_TINT[3] = {0.2f, 0.6f, 1.0f};

// ---- Pointer edges ----------------------------------------------------------------

inline bool q_pointer_released(const HPointer &pointer) {
    return pointer.button_count > 0 && !pointer.button[0] && pointer.last_button[0];
}
inline bool q_pointer_pressed(const HPointer &pointer) {
    return pointer.button_count > 0 && pointer.button[0] && !pointer.last_button[0];
}

// ---- Active state -----------------------------------------------------------------

// Whether the element under pointer i is (id, part). A null id is never under
// a pointer: a pointer over nothing is over no widget.
bool q_widget_pointer_on(HInputState *input, uint pointer, void *id, uint part);
// Whether the element under any pointer is (id, part).
bool q_widget_hovered(HInputState *input, void *id, uint part = Q_WIDGET_ANY_PART);
// The gamepad rule: a user below user_count whose focus is on (id, part)
// holds a press of "Face A" in this frame.
bool q_widget_gamepad(HInputState *input, void *id, uint part = Q_WIDGET_ANY_PART);
// Drawn in the highlight colour: hovered, or by the gamepad rule.
inline bool q_widget_active(HInputState *input, void *id, uint part = Q_WIDGET_ANY_PART) {
    return q_widget_hovered(input, id, part) || q_widget_gamepad(input, id, part);
}

// ---- Activation (event pass) ------------------------------------------------------

// The forced element: with the core's flag set the forced id activates; with
// it clear the comparison is against a null id, so a widget called with a
// null id reports activation in every event pass.
bool q_widget_forced(void *id);

// Which pointer edge activates a widget: the release (buttons) or the press
// (toggles, which act at once).
enum QPointerEdge { Q_EDGE_RELEASE, Q_EDGE_PRESS };

// No limit to how far a pointer may move between press and release.
constexpr float Q_NO_DRAG_LIMIT = std::numeric_limits<float>::infinity();

// A widget's activation, first match wins: a pointer with this edge of
// button 0 over (id, part) - for the release, only if the pointer is less
// than drag_limit from where button 0 went down - then the forced element,
// then the gamepad rule. Resolves the pointers first.
bool q_widget_activated(HInputState *input, void *id, uint part, QPointerEdge edge,
                        float drag_limit = Q_NO_DRAG_LIMIT);

// ---- Radial items -----------------------------------------------------------------

// (A user's stick and the buttons' codes are the core's: q_user_input.h.)
// The item of a radial layout of count items (0 straight up, growing
// clockwise) that the offset (dx, dy) points at.
uint q_widget_radial_item(float dx, float dy, uint count);

// ---- Icons and the appearing timer ---------------------------------------------------

// Every icon a widget draws goes through here (draw pass only): the icon at
// (x, y, z) of the current matrix with quiver_object_draw.
void q_widget_icon(HInputState *input, uint icon, float x, float y, float z, float scale,
                   float flatness, const float *color);
// An icon widget's icon at (x, y, 0) with the appearing form: below
// Q_WIDGET_SHOWN it turns in (rotated 360 - 360 t about z) and stretches
// (scaled t, 2 - t, t) about its position; fade 0.
void q_widget_icon_appearing(HInputState *input, uint icon, float x, float y, float scale,
                             float timer, const float *color);

// Tests see every widget icon: its number, the model-view matrix it is drawn
// under (translated to its position), its scale and colour. Null to stop.
typedef void (*QWidgetIconObserver)(uint icon, const float *model_view, float scale,
                                    const float *color);
void q_widget_icon_observer_set(QWidgetIconObserver observer);

// ---- Views ------------------------------------------------------------------------

// A view of a widget's own, current between begin and end; the caller's
// matrix is current again after end.
struct QWidgetView {
    OMatrix matrix;
    OMatrix *caller;
};
// The popup view: a perspective from the view vantage (default (0, 0, 1))
// scaled by 1.2, for the window's aspect, independent of the caller's matrix;
// the plane z = 0 lies on pointer space one to one.
void q_widget_popup_view_begin(QWidgetView *view);
void q_widget_view_end(QWidgetView *view);

// Forgets every popup icon slot and the users' Face A states, for tests.
void q_popup_icon_reset(void);
// The popup icons' slots, for tests.
struct QSlotCycle;
const QSlotCycle &q_popup_icon_slots(void);

// Whether GL can be called: false on the in-memory window system, where
// widgets still lay out, register and report.
bool q_widget_gl_ready(void);
