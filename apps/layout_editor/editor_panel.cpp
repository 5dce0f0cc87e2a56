// The property panel of the selected widget: its rows are refilled from the
// record in every pass (row records are the controls' ids, so they live in
// one fixed array), run, and written back. Texts, option strings and colours
// are edited in place; numbers go through the rows' values.
#include <cstring>

#include "editor_app.h"
#include "editor_history.h"
#include "editor_model.h"

namespace {

constexpr uint kMaxRows = 2 + 2 + Q_EDITOR_OPTION_MAX;  // options widgets have the most
constexpr uint kOptionRows = 24;
constexpr uint kPickerIcons = QUIVER_OBJECT_COUNT;
// A pause in typing this long ends the edit: one undo step, and the recovery
// file sees it.
constexpr float kEditPause = 1.0f;

struct Panel {
    QProperty rows[kMaxRows];
    uint count;
    const QEditorWidget *filled_for;  // the record whose section openness is kept
    float section_openness;
    QEditorWidgetImage before;  // the record before this event pass's panel
    float idle;                 // seconds since the panel last changed the record
};
Panel panel;
boolean picker_ids[kPickerIcons];

QProperty &row(QPropertyType type, const char *name) {
    QProperty &r = panel.rows[panel.count++];
    memset(&r, 0, sizeof r);
    r.type = type;
    r.name = name;
    return r;
}
void text_row(const char *name, char *text, uint size) {
    QProperty &r = row(Q_PT_TEXT, name);
    r.value.text.text = text;
    r.value.text.size = size;
}
void double_row(const char *name, float value) { row(Q_PT_DOUBLE, name).value.real = value; }
void slider_row(const char *name, float value) { row(Q_PT_SLIDER, name).value.slider = value; }
void color_rows(float *color) {
    row(Q_PT_COLOR, "Color").value.color = color;
    row(Q_PT_RGB, "RGB").value.color = color;
    slider_row("Alpha", color[3]);
}

// Sets the widget's icon to the one clicked; the current one changes nothing.
void icon_picker(HInputState *input, float time, void *user) {
    uint *icon = static_cast<uint *>(user);
    for (uint j = 0; j < kPickerIcons; j++) {
        const float x = (float(j % 19) - 9) * 0.1f, y = float(j / 19) * 0.1f;
        if (quiver_widget_icon_button(input, &picker_ids[j], j, x, y, 0.05f, time, nullptr) &&
            j != *icon)
            *icon = j;
    }
}

void fill(QEditorWidget &w) {
    panel.count = 0;
    if (panel.filled_for != &w) {
        panel.filled_for = &w;
        panel.section_openness = 0.5f;
        panel.idle = kEditPause;
    }
    text_row("Name", w.name, Q_EDITOR_NAME_SIZE);
    text_row("Comment", w.comment, Q_EDITOR_COMMENT_SIZE);
    if (q_editor_type_has_text_properties(w.type)) {
        auto &t = w.data.text;
        double_row("Size", t.size);
        double_row("Spacing", t.spacing);
        slider_row("Center", t.center);
        color_rows(t.color);
        color_rows(t.color_active);
        return;
    }
    switch (w.type) {
        case Q_ET_TEXT_BUTTON_LIST:
        case Q_ET_SELECT_RADIAL: {
            auto &o = w.data.options;
            slider_row("scale", o.scale);
            row(Q_PT_UINT, "Option Count").value.uinteger = o.count;
            for (uint k = 0; k < o.count && k < kOptionRows; k++)
                text_row("Option", o.array[k], Q_EDITOR_OPTION_TEXT);
            break;
        }
        case Q_ET_ICON_BUTTON:
        case Q_ET_ICON_TOGGLE:
        case Q_ET_ICON_POPUP: {
            auto &p = row(Q_PT_POPUP, "icon").value.popup;
            p.icon = w.data.icon.icon;
            p.func = icon_picker;
            p.user = &w.data.icon.icon;
            p.displace = FALSE;
        }
            [[fallthrough]];
        case Q_ET_SLIDER_RADIAL:
        case Q_ET_WHEEL_RADIAL: {
            auto &i = w.data.icon;
            slider_row("Size", i.scale * 10);
            auto &s = row(Q_PT_SECTION_START, "Color Active").value.section;
            s.open = i.color_active;
            s.openness = panel.section_openness;
            color_rows(i.color);
            row(Q_PT_SECTION_END, "");
            break;
        }
        case Q_ET_BACKGROUND_SQUARE:
            slider_row("Split", w.data.window.split);
            break;
        case Q_ET_BACKGROUND_SHAPE:
            slider_row("X normal", w.data.surface.normal[0] + 0.5f);
            slider_row("Y normal", w.data.surface.normal[1] + 0.5f);
            slider_row("Transparancy", w.data.surface.transparancy);
            break;
        case Q_ET_BACKGROUND_IMAGE:
            double_row("U Start", w.data.image.u_start);
            double_row("V Start", w.data.image.v_start);
            double_row("U End", w.data.image.u_end);
            double_row("V End", w.data.image.v_end);
            break;
        default:  // "text float edit", "text block draw": name and comment only
            break;
    }
}

// The rows' values back into the record, in the order fill made them.
void write_back(QEditorWidget &w) {
    const QProperty *r = panel.rows + 2;
    if (q_editor_type_has_text_properties(w.type)) {
        auto &t = w.data.text;
        t.size = float(r[0].value.real);
        t.spacing = float(r[1].value.real);
        t.center = r[2].value.slider;
        t.color[3] = r[5].value.slider;
        t.color_active[3] = r[8].value.slider;
        return;
    }
    switch (w.type) {
        case Q_ET_TEXT_BUTTON_LIST:
        case Q_ET_SELECT_RADIAL:
            w.data.options.scale = r[0].value.slider;
            q_editor_widget_option_count_set(&w, r[1].value.uinteger);
            break;
        case Q_ET_ICON_BUTTON:
        case Q_ET_ICON_TOGGLE:
        case Q_ET_ICON_POPUP:
            r++;  // the icon row; the picker set the icon itself
            [[fallthrough]];
        case Q_ET_SLIDER_RADIAL:
        case Q_ET_WHEEL_RADIAL: {
            auto &i = w.data.icon;
            i.scale = r[0].value.slider / 10;
            i.color_active = r[1].value.section.open;
            panel.section_openness = r[1].value.section.openness;
            i.color[3] = r[4].value.slider;
            break;
        }
        case Q_ET_BACKGROUND_SQUARE:
            w.data.window.split = r[0].value.slider;
            break;
        case Q_ET_BACKGROUND_SHAPE:
            w.data.surface.normal[0] = r[0].value.slider - 0.5f;
            w.data.surface.normal[1] = r[1].value.slider - 0.5f;
            w.data.surface.transparancy = r[2].value.slider;
            break;
        case Q_ET_BACKGROUND_IMAGE:
            w.data.image.u_start = float(r[0].value.real);
            w.data.image.v_start = float(r[1].value.real);
            w.data.image.u_end = float(r[2].value.real);
            w.data.image.v_end = float(r[3].value.real);
            break;
        default:
            break;
    }
}

bool any_button_held(const HInputState *input) {
    for (uint p = 0; p < input->pointer_count; p++)
        if (input->pointers[p].button[0]) return true;
    return false;
}

}  // namespace

void *q_editor_panel_id(void) { return &panel.rows[0].name; }

const QProperty *q_editor_panel_rows(uint *count) {
    *count = panel.count;
    return panel.rows;
}

void q_editor_property_panel(HInputState *input) {
    QEditorWidget *w = q_editor_widget_selected;
    if (w == nullptr) {
        panel.count = 0;
        panel.filled_for = nullptr;
        return;
    }
    QEditorApp &app = q_editor_app;
    const uint index = q_editor_selected_index();
    // A panel edit joins a handle drag of the same record, never another's.
    const bool track = input->mode == HAM_EVENT && (app.editing == ~0u || app.editing == index);
    if (track) {
        q_editor_widget_image_take(w, &panel.before);
        q_editor_edit_track(index, TRUE);
    }
    fill(*w);
    OMatrix *matrix = o_matrix_get();
    o_matrix_push(matrix);
    o_matrix_matrix_mult(matrix, app.panel_matrix);
    quiver_property_panel(input, panel.rows, panel.count, 0, 1);
    // The panel's background registers under its first row's name field.
    quiver_background_shape_matrix_interact(input, q_editor_panel_id(), app.panel_matrix);
    o_matrix_pop(matrix);
    write_back(*w);
    if (!track) return;
    // The edit stays one step while a pointer holds its button or typing goes on.
    static QEditorWidgetImage now;
    q_editor_widget_image_take(w, &now);
    const bool changed = !q_editor_widget_image_equal(&panel.before, &now);
    panel.idle = changed ? 0 : panel.idle + float(input->delta_time);
    if (any_button_held(input) || panel.idle < kEditPause) app.editing = index;
}
