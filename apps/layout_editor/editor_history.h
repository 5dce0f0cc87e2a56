// Undo and redo of the layout. Every change a user makes goes through one of
// the calls below and becomes one step: an add, a delete, a load, or an edit
// of one record from its beginning to its end (a whole handle drag, a slider
// drag, typing into a field until the edit ends). A new step after an undo
// drops the steps that could have been redone. The history keeps at most a
// number of steps and of bytes, dropping the oldest; nothing is allocated
// while nothing changes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ambit.h"

// Adds a widget as q_editor_widget_add does; one step.
uint q_editor_do_add(uint type, float x, float y);
// Deletes the record at index as q_editor_widget_delete does; one step.
void q_editor_do_delete(uint index);
// Loads as q_editor_load does; what it appended is one step (none when the
// file gave nothing). Its result is q_editor_load's.
boolean q_editor_do_load(const char *path);

// Appends copies of the images (duplicate, paste), the new records one step;
// returns the index of the first.
struct QEditorWidgetImage;
uint q_editor_do_append(const QEditorWidgetImage *images, uint count);
// Deletes the records at indices (any order, repeats ignored); one step.
void q_editor_do_delete_many(const uint *indices, uint count);
// An edit of several records at once (a selection moved, nudged, aligned):
// undo gives them all back as they are now. Ends what was under way; a
// q_editor_edit_track of one of these records keeps it going, of any other
// or with FALSE ends it.
void q_editor_group_edit_begin(const uint *indices, uint count);
void q_editor_group_edit_end(void);
boolean q_editor_group_editing(void);

// An edit of the record at index begins: undo will give back the record as it
// is now. An edit under way ends first. Allocates nothing.
void q_editor_edit_begin(uint index);
// The edit ends: one step when the record changed, nothing when it did not.
void q_editor_edit_end(void);
// For callers that know each frame whether an edit is under way: begins on
// the first call with editing TRUE (or with another index), ends on the first
// with FALSE. Cheap to call every frame.
void q_editor_edit_track(uint index, boolean editing);

// Walk the history; FALSE (and nothing changed) at its start or its end. An
// edit under way ends first.
boolean q_editor_undo(void);
boolean q_editor_redo(void);

uint q_editor_history_undo_count(void);
uint q_editor_history_redo_count(void);
// Limits of the history: steps and bytes of record copies (the newest step
// is kept even when it alone is larger). Defaults 1000 steps, 64 MiB.
void q_editor_history_limits_set(uint steps, size_t bytes);
size_t q_editor_history_bytes(void);
// Forgets every step (the layout stays as it is).
void q_editor_history_clear(void);

// A number that names the layout's state: equal numbers, equal layouts, as
// far as the history knows. Changes with every step, undo and redo.
uint64_t q_editor_history_state(void);
// The layout was saved as it is now / whether it changed since.
void q_editor_history_saved_mark(void);
boolean q_editor_history_unsaved(void);
