// Steps hold copies of the records they touched: an add its new record, a
// delete the deleted one (the record moved into its place is found there
// again), an edit the record before and after, a load the appended records.
// Undo and redo put those copies back, so each walks to the exact layout of
// the other side.
#include "editor_history.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <new>
#include <vector>

#include "editor_file.h"
#include "editor_message.h"
#include "editor_model.h"

namespace {

// Not DELETE: a windows.h macro.
enum Kind { kAddStep, kDeleteStep, kEditStep, kLoadStep, kGroupStep, kDeleteManyStep };

struct Step {
    Kind kind;
    uint
        index;  // kAddStep, kLoadStep: the first appended index; kDeleteStep, kEditStep: the record
    std::vector<QEditorWidgetImage> images;
    uint64_t state;  // the layout's state once the step is done
    // kGroupStep: the records, images holding them before then after;
    // kDeleteManyStep: the records in the order deleted, images each one.
    std::vector<uint> indices;
};

std::deque<Step> steps;  // oldest first
size_t done = 0;         // steps[0 .. done - 1] are applied
size_t bytes = 0;
uint step_limit = 1000;
size_t byte_limit = 64u << 20;
uint64_t base_state = 0;  // the state before steps[0]
uint64_t next_state = 1;
uint64_t saved_state = 0;

// The edit under way: its record and the record as it was.
bool editing = false;
uint edit_index = 0;
QEditorWidgetImage edit_before, edit_after;
// The edit of several records under way.
bool group_editing = false;
std::vector<uint> group_indices;
std::vector<QEditorWidgetImage> group_before;

size_t step_bytes(const Step &s) {
    return sizeof(Step) + s.images.size() * sizeof(QEditorWidgetImage) +
           s.indices.size() * sizeof(uint);
}

void drop_oldest() {
    bytes -= step_bytes(steps.front());
    base_state = steps.front().state;
    steps.pop_front();
    done--;
}

void forget_all() {
    steps.clear();
    done = 0;
    bytes = 0;
    base_state = next_state++;
}

// Appends a new step, dropping the redo steps and what the limits no longer hold.
void push(Step &&step) {
    try {
        while (steps.size() > done) {
            bytes -= step_bytes(steps.back());
            steps.pop_back();
        }
        step.state = next_state++;
        bytes += step_bytes(step);
        steps.push_back(std::move(step));
        done++;
        while (steps.size() > 1 && (steps.size() > step_limit || bytes > byte_limit)) drop_oldest();
    } catch (const std::bad_alloc &) {
        q_editor_say(
            "layout_editor: no memory left for the undo history; it starts again from here");
        forget_all();
    }
}

QEditorWidgetImage image_of(uint index) {
    QEditorWidgetImage image;
    q_editor_widget_image_take(&q_editor_widgets[index], &image);
    return image;
}

bool append_all(const std::vector<QEditorWidgetImage> &images) {
    for (const QEditorWidgetImage &image : images)
        if (!q_editor_widget_image_append(&image)) return false;
    return true;
}

// The record deleted at index goes back there; the one that moved into the
// hole goes back to the end.
void undelete(uint index, const QEditorWidgetImage &image) {
    if (index < q_editor_widget_count) {
        QEditorWidgetImage moved = image_of(index);
        q_editor_widget_image_append(&moved);
        q_editor_widget_image_put(index, &image);
    } else {
        q_editor_widget_image_append(&image);
    }
}

void undo_step(const Step &s) {
    switch (s.kind) {
        case kGroupStep:
            for (size_t k = 0; k < s.indices.size(); k++)
                q_editor_widget_image_put(s.indices[k], &s.images[k]);
            break;
        case kDeleteManyStep:
            for (size_t k = s.indices.size(); k-- > 0;) undelete(s.indices[k], s.images[k]);
            break;
        case kAddStep:
        case kLoadStep:
            q_editor_widget_truncate(s.index);
            break;
        case kDeleteStep:
            undelete(s.index, s.images[0]);
            q_editor_select(s.index);
            break;
        case kEditStep:
            q_editor_widget_image_put(s.index, &s.images[0]);
            q_editor_select(s.index);
            break;
    }
}

void redo_step(const Step &s) {
    switch (s.kind) {
        case kGroupStep:
            for (size_t k = 0; k < s.indices.size(); k++)
                q_editor_widget_image_put(s.indices[k], &s.images[s.indices.size() + k]);
            break;
        case kDeleteManyStep:
            for (uint index : s.indices) q_editor_widget_delete(index);
            break;
        case kAddStep:
        case kLoadStep:
            append_all(s.images);
            break;
        case kDeleteStep:
            q_editor_widget_delete(s.index);
            break;
        case kEditStep:
            q_editor_widget_image_put(s.index, &s.images[1]);
            q_editor_select(s.index);
            break;
    }
}

// The records appended from first on become one step.
void push_appended(Kind kind, uint first) {
    if (first >= q_editor_widget_count) return;
    try {
        Step s{kind, first, {}, 0, {}};
        s.images.reserve(q_editor_widget_count - first);
        for (uint i = first; i < q_editor_widget_count; i++) s.images.push_back(image_of(i));
        push(std::move(s));
    } catch (const std::bad_alloc &) {
        forget_all();
    }
}

// The group edit ends: one step when any of its records changed.
void group_end() {
    if (!group_editing) return;
    group_editing = false;
    try {
        Step s{kGroupStep, 0, group_before, 0, group_indices};
        bool changed = false;
        for (size_t k = 0; k < group_indices.size(); k++) {
            if (group_indices[k] >= q_editor_widget_count) return;
            s.images.push_back(image_of(group_indices[k]));
            changed |= !q_editor_widget_image_equal(&s.images[k], &s.images.back());
        }
        if (changed) push(std::move(s));
    } catch (const std::bad_alloc &) {
        forget_all();
    }
}

}  // namespace

uint q_editor_do_append(const QEditorWidgetImage *images, uint count) {
    q_editor_edit_end();
    uint first = q_editor_widget_count;
    for (uint i = 0; i < count; i++)
        if (!q_editor_widget_image_append(&images[i])) break;
    push_appended(kAddStep, first);
    return first;
}

void q_editor_do_delete_many(const uint *indices, uint count) {
    q_editor_edit_end();
    try {
        // The highest first: the record that moves into a hole is then never
        // one still to be deleted.
        std::vector<uint> order(indices, indices + count);
        std::sort(order.begin(), order.end(), std::greater<uint>());
        order.erase(std::unique(order.begin(), order.end()), order.end());
        while (!order.empty() && order.front() >= q_editor_widget_count) order.erase(order.begin());
        if (order.empty()) return;
        Step s{kDeleteManyStep, 0, {}, 0, order};
        for (uint index : order) {
            s.images.push_back(image_of(index));
            q_editor_widget_delete(index);
        }
        push(std::move(s));
    } catch (const std::bad_alloc &) {
        forget_all();
    }
}

void q_editor_group_edit_begin(const uint *indices, uint count) {
    q_editor_edit_end();
    try {
        group_indices.clear();
        group_before.clear();
        for (uint k = 0; k < count; k++) {
            if (indices[k] >= q_editor_widget_count) continue;
            group_indices.push_back(indices[k]);
            group_before.push_back(image_of(indices[k]));
        }
        group_editing = !group_indices.empty();
    } catch (const std::bad_alloc &) {
        group_editing = false;
    }
}

void q_editor_group_edit_end(void) { group_end(); }

boolean q_editor_group_editing(void) { return group_editing ? TRUE : FALSE; }

uint q_editor_do_add(uint type, float x, float y) {
    q_editor_edit_end();
    uint first = q_editor_widget_count;
    uint index = q_editor_widget_add(type, x, y);
    push_appended(kAddStep, first);
    return index;
}

void q_editor_do_delete(uint index) {
    q_editor_edit_end();
    if (index >= q_editor_widget_count) return;
    try {
        Step s{kDeleteStep, index, {image_of(index)}, 0, {}};
        q_editor_widget_delete(index);
        push(std::move(s));
    } catch (const std::bad_alloc &) {
        q_editor_widget_delete(index);
        forget_all();
    }
}

boolean q_editor_do_load(const char *path) {
    q_editor_edit_end();
    uint first = q_editor_widget_count;
    boolean whole = q_editor_load(path);
    push_appended(kLoadStep, first);
    return whole;
}

void q_editor_edit_begin(uint index) {
    q_editor_edit_end();
    if (index >= q_editor_widget_count) return;
    q_editor_widget_image_take(&q_editor_widgets[index], &edit_before);
    edit_index = index;
    editing = true;
}

void q_editor_edit_end(void) {
    group_end();
    if (!editing) return;
    editing = false;
    if (edit_index >= q_editor_widget_count) return;
    q_editor_widget_image_take(&q_editor_widgets[edit_index], &edit_after);
    if (q_editor_widget_image_equal(&edit_before, &edit_after)) return;
    try {
        push(Step{kEditStep, edit_index, {edit_before, edit_after}, 0, {}});
    } catch (const std::bad_alloc &) {
        forget_all();
    }
}

void q_editor_edit_track(uint index, boolean active) {
    // A record of the group under way is part of its step.
    if (active && group_editing &&
        std::find(group_indices.begin(), group_indices.end(), index) != group_indices.end())
        return;
    if (!active && group_editing) group_end();
    if (active && (!editing || edit_index != index))
        q_editor_edit_begin(index);
    else if (!active && editing)
        q_editor_edit_end();
}

boolean q_editor_undo(void) {
    q_editor_edit_end();
    if (done == 0) return FALSE;
    undo_step(steps[--done]);
    return TRUE;
}

boolean q_editor_redo(void) {
    q_editor_edit_end();
    if (done == steps.size()) return FALSE;
    redo_step(steps[done++]);
    return TRUE;
}

uint q_editor_history_undo_count(void) { return static_cast<uint>(done); }
uint q_editor_history_redo_count(void) { return static_cast<uint>(steps.size() - done); }

void q_editor_history_limits_set(uint step_count, size_t byte_count) {
    step_limit = step_count ? step_count : 1;
    byte_limit = byte_count;
    while (steps.size() > 1 && (steps.size() > step_limit || bytes > byte_limit) && done > 0)
        drop_oldest();
}

size_t q_editor_history_bytes(void) { return bytes; }

void q_editor_history_clear(void) {
    editing = false;
    group_editing = false;
    bool clean = !q_editor_history_unsaved();
    forget_all();
    if (clean) saved_state = base_state;
}

uint64_t q_editor_history_state(void) { return done ? steps[done - 1].state : base_state; }
void q_editor_history_saved_mark(void) { saved_state = q_editor_history_state(); }
boolean q_editor_history_unsaved(void) {
    return q_editor_history_state() != saved_state ? TRUE : FALSE;
}
