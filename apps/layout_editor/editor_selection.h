// The selection: the set of records the editing keys and a group drag act on.
// The model's selected record (q_editor_widget_selected) is always one of
// them, the one the property panel shows; when something else moves it (an
// add, a load, a handle drag, undo) the set becomes that record alone.
#pragma once

#include "editor_model.h"

// Brings the set up to date with the model (records gone, the selected
// record changed elsewhere). Every call below starts with it.
void q_editor_selection_sync(void);
// The selected indices, ascending.
const uint *q_editor_selection(uint *count);
bool q_editor_selection_has(uint index);
void q_editor_selection_clear(void);
// index alone; (-1: nothing).
void q_editor_selection_only(uint index);
// Shift+click: in or out of the set.
void q_editor_selection_toggle(uint index);
// The records whose bounds meet the rectangle (canvas units, any corner
// order); with add, joined to the set. The last one found is the panel's.
void q_editor_selection_rectangle(float x0, float y0, float x1, float y1, bool add);
void q_editor_selection_all(void);

// The rectangle a record covers on the canvas for hit tests and the outline:
// the points its type uses, its name label, and its icon or text.
void q_editor_widget_bounds(const QEditorWidget *widget, float *min, float *max);
// Only the points its type uses (a text or an icon widget: its one point):
// what aligning lines up.
void q_editor_widget_point_bounds(const QEditorWidget *widget, float *min, float *max);
// The topmost record whose bounds hold (x, y): the last widget drawn, else
// the last background; -1 when none.
uint q_editor_widget_at(float x, float y);

// Editing the selection; each is one undo step, nothing when nothing is
// selected (or, for align and distribute, fewer than two or three records).
void q_editor_selection_nudge(float dx, float dy);
enum QEditorAlign {
    Q_EA_LEFT,
    Q_EA_RIGHT,
    Q_EA_TOP,
    Q_EA_BOTTOM,
    Q_EA_CENTRE  // centres on one vertical line
};
void q_editor_selection_align(QEditorAlign edge);
// Equal gaps between the records' centres, the outermost two staying: along
// x, or with vertical along y.
void q_editor_selection_distribute(bool vertical);
// Copies of the selection, moved by two grid steps right and down, become
// the selection.
void q_editor_selection_duplicate(void);
void q_editor_selection_delete(void);

// Where pasted and duplicated copies go relative to their originals.
#define Q_EDITOR_COPY_OFFSET (2 * Q_EDITOR_GRID)
