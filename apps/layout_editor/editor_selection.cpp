// The selection set and the edits of several records at once. Every edit goes
// through the history as one step; coordinates stay on the grid because every
// move is a whole number of grid steps.
#include "editor_selection.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor_history.h"
#include "quiver.h"

namespace {

// Keeps the set of selected record indices and turns it into edits of the model's widget array.
// The set and the model's own selected record can change separately, so most entry points first
// call q_editor_selection_sync, then change the set and finish with primary_set, which records
// what the model now has selected. Indices stay ascending and unique: binary search depends on it,
// and so does dropping stale indices from the end. Edits collect the indices, open a history
// group, change the records in place and close the group.
std::vector<uint> chosen;  // ascending
uint primary = ~0u;        // the model's selected index as the set last saw it

// Reads the index back after setting it, so the next sync finds model and set in agreement.
// Without that, sync would take the change for an outside one and cut the set down to a single
// record.
void primary_set(uint index) {
    if (index == ~0u)
        q_editor_widget_selected = nullptr;
    else
        q_editor_select(index);
    primary = q_editor_selected_index();
}

// Points the type uses: 1, 2 or 4.
uint used_points(uint type) {
    if (type == Q_ET_BACKGROUND_SHAPE) return 4;
    if (q_editor_type_is_text_edit(type) || type == Q_ET_BACKGROUND_SQUARE ||
        type == Q_ET_BACKGROUND_IMAGE)
        return 2;
    return 1;
}

// Only widens the box, so callers must seed it first, with a real point or with infinities.
void grow(float *min, float *max, float x, float y) {
    min[0] = std::min(min[0], x);
    min[1] = std::min(min[1], y);
    max[0] = std::max(max[0], x);
    max[1] = std::max(max[1], y);
}

// Shifts all four points, including those the type does not use, so they keep their places
// relative to the first.
void move(QEditorWidget &w, float dx, float dy) {
    for (int k = 0; k < 4; k++) {
        w.pos[k * 2] += dx;
        w.pos[k * 2 + 1] += dy;
    }
    q_editor_widget_points_settle(&w);
}

// Runs change on every selected record as one step.
template <typename Change>
void group_edit(Change change) {
    // Syncing comes first because it drops indices past the end of the widget array, which the
    // loop then uses unchecked. An empty set returns before a group is opened.
    q_editor_selection_sync();
    if (chosen.empty()) return;
    q_editor_group_edit_begin(chosen.data(), uint(chosen.size()));
    for (uint i : chosen) change(q_editor_widgets[i]);
    q_editor_group_edit_end();
}

float centre(const QEditorWidget &w, int axis) {
    float min[2], max[2];
    q_editor_widget_point_bounds(&w, min, max);
    return (min[axis] + max[axis]) / 2;
}

}  // namespace

// Trims before comparing. With {1, 4, 6} and five records left, 6 goes and 4 stays. A changed
// model selection then replaces the whole set; an unchanged one that is missing from the set is
// put back in.
void q_editor_selection_sync(void) {
    const uint now = q_editor_selected_index();
    while (!chosen.empty() && chosen.back() >= q_editor_widget_count) chosen.pop_back();
    if (now != primary) {
        chosen.clear();
        if (now != ~0u) chosen.push_back(now);
        primary = now;
    } else if (now != ~0u && !q_editor_selection_has(now)) {
        chosen.insert(std::lower_bound(chosen.begin(), chosen.end(), now), now);
    }
}

// The pointer leads into the live set, so it holds only until the set next changes, which a later
// call's sync can cause.
const uint *q_editor_selection(uint *count) {
    q_editor_selection_sync();
    *count = uint(chosen.size());
    return chosen.data();
}

// Looks at the set as it stands. Sync itself calls this, so syncing here could recurse without
// end.
bool q_editor_selection_has(uint index) {
    return std::binary_search(chosen.begin(), chosen.end(), index);
}

void q_editor_selection_clear(void) {
    chosen.clear();
    primary_set(~0u);
}

void q_editor_selection_only(uint index) {
    chosen.clear();
    // Any index past the end, ~0u included, selects nothing.
    if (index < q_editor_widget_count) chosen.push_back(index);
    primary_set(chosen.empty() ? ~0u : index);
}

void q_editor_selection_toggle(uint index) {
    q_editor_selection_sync();
    if (index >= q_editor_widget_count) return;
    auto at = std::lower_bound(chosen.begin(), chosen.end(), index);
    if (at != chosen.end() && *at == index) {
        chosen.erase(at);
        // Taking out the primary hands its role to the highest index left: {1, 4, 6} without
        // primary 4 makes 6 primary. Taking out another record leaves the primary alone.
        if (primary == index) primary_set(chosen.empty() ? ~0u : chosen.back());
    } else {
        chosen.insert(at, index);
        primary_set(index);
    }
}

void q_editor_selection_rectangle(float x0, float y0, float x1, float y1, bool add) {
    q_editor_selection_sync();
    if (!add) chosen.clear();
    const float lo[2] = {std::min(x0, x1), std::min(y0, y1)};
    const float hi[2] = {std::max(x0, x1), std::max(y0, y1)};
    // When adding, a band that meets nothing keeps the current primary; otherwise it leaves none.
    uint last = add ? primary : ~0u;
    for (uint i = 0; i < q_editor_widget_count; i++) {
        float min[2], max[2];
        q_editor_widget_bounds(&q_editor_widgets[i], min, max);
        // Strict comparisons, so boxes that merely touch the band count as met.
        if (max[0] < lo[0] || min[0] > hi[0] || max[1] < lo[1] || min[1] > hi[1]) continue;
        if (!q_editor_selection_has(i))
            chosen.insert(std::lower_bound(chosen.begin(), chosen.end(), i), i);
        last = i;
    }
    primary_set(last);
}

void q_editor_selection_all(void) {
    chosen.clear();
    for (uint i = 0; i < q_editor_widget_count; i++) chosen.push_back(i);
    primary_set(chosen.empty() ? ~0u : chosen.back());
}

void q_editor_widget_point_bounds(const QEditorWidget *w, float *min, float *max) {
    min[0] = max[0] = w->pos[0];
    min[1] = max[1] = w->pos[1];
    for (uint k = 1; k < used_points(w->type); k++)
        grow(min, max, w->pos[k * 2], w->pos[k * 2 + 1]);
}

void q_editor_widget_bounds(const QEditorWidget *w, float *min, float *max) {
    q_editor_widget_point_bounds(w, min, max);
    const float x = w->pos[0], y = w->pos[1];
    // The name label every widget shows at its first point (size 0.007).
    const float label = quiver_text_line_length(0.007f, 0.2f, w->name, ~0u);
    grow(min, max, x + label, y + 0.01f);
    switch (q_editor_type_group(w->type)) {
        case Q_EG_ICON: {
            // This relies on the order of the type enum: from the radial slider on, scale is a
            // radius, before it a full width. A scale of 0.3 reaches 0.3 or 0.15 from the point.
            const float half = w->data.icon.scale * (w->type >= Q_ET_SLIDER_RADIAL ? 1.0f : 0.5f);
            grow(min, max, x - half, y - half);
            grow(min, max, x + half, y + half);
            break;
        }
        case Q_EG_OPTIONS: {
            const float r = w->data.options.scale * 1.5f;
            grow(min, max, x - r, y - r);
            grow(min, max, x + r, y + r);
            break;
        }
        case Q_EG_TEXT: {
            const auto &t = w->data.text;
            const float length = quiver_text_line_length(t.size, t.spacing, w->name, ~0u);
            // center is the fraction of the text lying left of the point. With x 0.1, length 0.4
            // and center 0.5 the text runs from -0.1 to 0.3.
            const float left = x - length * t.center;
            grow(min, max, left, y - t.size);
            grow(min, max, left + length, y + t.size * 2);
            break;
        }
        default:
            break;
    }
    // Something to catch a click however small the widget.
    const float margin = 0.01f;
    min[0] -= margin;
    min[1] -= margin;
    max[0] += margin;
    max[1] += margin;
}

uint q_editor_widget_at(float x, float y) {
    // Backgrounds are drawn first, under every widget.
    for (int backgrounds = 0; backgrounds < 2; backgrounds++)
        for (uint i = q_editor_widget_count; i-- > 0;) {
            // The first pass skips backgrounds and the second skips everything else, so a
            // background is hit only where no other widget is. Each pass runs from the highest
            // index down.
            if (q_editor_type_is_background(q_editor_widgets[i].type) != (backgrounds == 1))
                continue;
            float min[2], max[2];
            q_editor_widget_bounds(&q_editor_widgets[i], min, max);
            if (x >= min[0] && x <= max[0] && y >= min[1] && y <= max[1]) return i;
        }
    return ~0u;
}

void q_editor_selection_nudge(float dx, float dy) {
    group_edit([&](QEditorWidget &w) { move(w, dx, dy); });
}

void q_editor_selection_align(QEditorAlign edge) {
    q_editor_selection_sync();
    if (chosen.size() < 2) return;
    // The line every record moves to: the outermost edge, or the middle of
    // the selection's span for the centre.
    float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    // The span is measured in full before any record moves, so every record is aligned to the same
    // fixed line.
    for (uint i : chosen) {
        float min[2], max[2];
        q_editor_widget_point_bounds(&q_editor_widgets[i], min, max);
        grow(lo, hi, min[0], min[1]);
        grow(lo, hi, max[0], max[1]);
    }
    const float middle = q_editor_snap((lo[0] + hi[0]) / 2);
    group_edit([&](QEditorWidget &w) {
        float min[2], max[2];
        q_editor_widget_point_bounds(&w, min, max);
        switch (edge) {
            case Q_EA_LEFT:
                move(w, lo[0] - min[0], 0);
                break;
            case Q_EA_RIGHT:
                move(w, hi[0] - max[0], 0);
                break;
            case Q_EA_TOP:
                move(w, 0, hi[1] - max[1]);
                break;
            case Q_EA_BOTTOM:
                move(w, 0, lo[1] - min[1]);
                break;
            case Q_EA_CENTRE:
                // The shift is snapped as well as the middle, so a record whose own centre lies
                // between grid lines can end slightly off the shared line.
                move(w, q_editor_snap(middle - (min[0] + max[0]) / 2), 0);
                break;
        }
    });
}

void q_editor_selection_distribute(bool vertical) {
    q_editor_selection_sync();
    if (chosen.size() < 3) return;
    const int axis = vertical ? 1 : 0;
    // Sorted in a copy, since the set itself must stay ascending by index.
    std::vector<uint> order = chosen;
    std::stable_sort(order.begin(), order.end(), [&](uint a, uint b) {
        return centre(q_editor_widgets[a], axis) < centre(q_editor_widgets[b], axis);
    });
    const float first = centre(q_editor_widgets[order.front()], axis);
    // Four records centred at 0, 0.02, 0.12 and 0.24 give a step of 0.08, so the inner two head
    // for 0.08 and 0.16.
    const float step =
        (centre(q_editor_widgets[order.back()], axis) - first) / float(order.size() - 1);
    q_editor_group_edit_begin(order.data(), uint(order.size()));
    for (size_t k = 1; k + 1 < order.size(); k++) {
        QEditorWidget &w = q_editor_widgets[order[k]];
        // Each target is counted from the first centre, not the previous record, so snapping
        // errors do not add up.
        const float d = q_editor_snap(first + step * float(k) - centre(w, axis));
        move(w, vertical ? 0 : d, vertical ? d : 0);
    }
    q_editor_group_edit_end();
}

void q_editor_selection_duplicate(void) {
    q_editor_selection_sync();
    if (chosen.empty()) return;
    std::vector<QEditorWidgetImage> images(chosen.size());
    for (size_t k = 0; k < chosen.size(); k++) {
        q_editor_widget_image_take(&q_editor_widgets[chosen[k]], &images[k]);
        // Moves the image, leaving the original record untouched.
        move(images[k].widget, Q_EDITOR_COPY_OFFSET, -Q_EDITOR_COPY_OFFSET);
    }
    const uint first = q_editor_do_append(images.data(), uint(images.size()));
    // Toggling adds a copy only if it is not yet in the set, so the set is emptied first. The last
    // copy toggled becomes the primary.
    q_editor_selection_clear();
    for (uint i = first; i < q_editor_widget_count; i++) q_editor_selection_toggle(i);
}

void q_editor_selection_delete(void) {
    q_editor_selection_sync();
    if (chosen.empty()) return;
    std::vector<uint> gone = chosen;
    if (gone.size() == 1)
        q_editor_do_delete(gone[0]);
    else
        q_editor_do_delete_many(gone.data(), uint(gone.size()));
    // Emptied outright, because after the delete the old indices may name other records.
    chosen.clear();
    primary_set(~0u);
}
