// The menu bar (seven icon buttons on a movable bar, the play timeline and the
// requesters' results) and the add popup on the right mouse button.
#include <cstdlib>

#include "editor_app.h"
#include "editor_export.h"
#include "editor_file.h"
#include "editor_history.h"
#include "editor_message.h"
#include "editor_model.h"

namespace {

// Named apart from windows.h's macros (DELETE is one).
enum MenuButton { kAdd, kDelete, kSave, kLoad, kExport, kSettings, kPlay, kButtonCount };

struct MenuEntry {
    float x;
    uint icon;
    const char *label;
    float label_x;
};

// The order must follow MenuButton: the loop in q_editor_menu_bar uses one index for the entry,
// the id and the button passed to pressed. label_x is where the text starts, left of the icon's x,
// as with Add at -0.193 for an icon at -0.18.
const MenuEntry kMenu[kButtonCount] = {
    {-0.18f, 22, "Add", -0.193f}, {-0.12f, 28, "Delete", -0.141f}, {-0.06f, 49, "Save", -0.076f},
    {0.0f, 50, "Load", -0.015f},  {0.06f, 49, "Export", 0.038f},   {0.12f, 33, "Settings", 0.094f},
    {0.18f, 38, "Play", 0.167f}};

boolean button_ids[kButtonCount];  // each button's id

// Opens a requester or restarts the play timeline. The chosen path comes later, through
// requesters_poll.
void pressed(MenuButton button) {
    QEditorApp &app = q_editor_app;
    switch (button) {
        case kSave:
            hatch_requester_save();
            // Save and export share one requester, so this flag is what tells requesters_poll
            // which of the two the path is for.
            app.export_flag = FALSE;
            break;
        case kLoad:
            hatch_requester_load();
            break;
        case kExport:
            hatch_requester_save();
            app.export_flag = TRUE;
            break;
        case kPlay:
            app.play_time = 0;
            break;
        default:  // adding is the popup's, deleting the Delete key's
            break;
    }
}

// 1 - t while hiding, 0 hidden, t - 2 while showing again, then 1.
float play_value(float t) {
    // For example 0.25 gives 0.75, 1.5 gives 0, 2.25 gives 0.25, and from 3 on the result stays 1.
    // The clock runs at two units a second, so the whole course takes 1.5 seconds.
    if (t < 1) return 1 - t;
    if (t < 2) return 0;
    if (t < 3) return t - 2;
    return 1;
}

// The chosen paths, in whichever pass they arrive.
void requesters_poll(void) {
    QEditorApp &app = q_editor_app;
    if (char *path = hatch_requester_save_get()) {
        if (app.export_flag) {
            if (q_editor_export(path))
                q_editor_say("layout_editor: exported %u widgets to %s", q_editor_widget_count,
                             path);
            else
                q_editor_say("layout_editor: cannot write %s; nothing was exported", path);
        } else if (q_editor_save(path)) {
            // Only a save that succeeded marks the history as saved, becomes the save path and
            // drops the recovery offers for that layout. An export changes none of these.
            q_editor_history_saved_mark();
            app.save_path = path;
            q_editor_offers_saved(path);
            q_editor_say("layout_editor: saved %u widgets to %s", q_editor_widget_count, path);
        }  // a failed save said why
        // The path is the caller's to free, and the messages above still read it.
        free(path);
    }
    if (char *path = hatch_requester_load_get()) {
        // Loading appends to the layout, so the number read is the difference in count: 5 before
        // and 8 after means 3 loaded. A partial load keeps what it read and reports that number
        // too.
        const uint before = q_editor_widget_count;
        const boolean whole = q_editor_do_load(path);
        const uint read = q_editor_widget_count - before;
        if (whole)
            q_editor_say("layout_editor: loaded %u widgets from %s", read, path);
        else
            q_editor_say(
                "layout_editor: %s was not read whole; %u widgets loaded (see the "
                "messages before)",
                path, read);
        free(path);
    }
}

const char *type_names[Q_ET_COUNT];

}  // namespace

void q_editor_menu_bar(HInputState *input) {
    QEditorApp &app = q_editor_app;
    float *m = app.menu_matrix;
    OMatrix *matrix = o_matrix_get();
    o_matrix_push(matrix);
    o_matrix_matrix_mult(matrix, m);
    quiver_background_shape_draw(input, m, -0.24f, -0.06f, 0.24f, -0.06f, 0.2f, 0, -0.2f, 0, 1, 0,
                                 -0.04f, nullptr, 0.5f);
    quiver_background_shape_draw(input, m, -0.22f, 0, 0.22f, 0, 0.24f, 0.04f, -0.24f, 0.04f, 1, 0,
                                 0.04f, nullptr, 0.5f);
    if (input->mode == HAM_DRAW) {
        quiver_background_polygon_flush(input);
        for (const MenuEntry &entry : kMenu)
            quiver_text_line_draw(entry.label_x, -0.04f, 0.007f, 0.2f, entry.label, 1, 1, 1, 1,
                                  ~0u);
    }
    for (int b = 0; b < kButtonCount; b++)
        if (quiver_widget_icon_button(input, &button_ids[b], kMenu[b].icon, kMenu[b].x, 0, 0.031f,
                                      1, nullptr))
            pressed(MenuButton(b));
    // The clock moves in the main pass alone; adding delta_time in the other passes as well would
    // make it run too fast.
    if (input->mode == HAM_MAIN) {
        app.play_time += 2 * float(input->delta_time);
        app.play_value = play_value(app.play_time);
    }
    requesters_poll();
    // The menu matrix is both the id under which the two background shapes were drawn and the
    // matrix this interaction works on, so the id must match theirs.
    quiver_background_shape_matrix_interact(input, m, m);
    o_matrix_pop(matrix);
}

// Pressing the right button fixes the popup's centre, holding it keeps the popup running, and
// releasing it over a name adds that type as one undo step.
void q_editor_add_popup(HInputState *input) {
    QEditorApp &app = q_editor_app;
    // The first entry doubles as the sign that the table has been filled, so the names are fetched
    // once.
    if (type_names[0] == nullptr)
        for (uint t = 0; t < Q_ET_COUNT; t++) type_names[t] = q_editor_type_name(t);
    if (input->pointer_count == 0) return;
    const HPointer &mouse = input->pointers[0];
    if (mouse.button[1] && !mouse.last_button[1]) {
        app.popup_center[0] = mouse.pointer_x;
        app.popup_center[1] = mouse.pointer_y;
    }
    const uint chosen =
        quiver_popup_text(input, app.popup_center[0], app.popup_center[1], type_names, Q_ET_COUNT,
                          &app.popup_time, mouse.button[1], 0.9f, 0, 0.4f, 0.9f, 0, 0.4f);
    // Acts on the release edge only. A result of Q_ET_COUNT or above is not a type, and nothing is
    // added.
    if (!mouse.button[1] && mouse.last_button[1] && chosen < Q_ET_COUNT) {
        float at[2];
        // The widget goes where the button was pressed, not where it was released, converted from
        // pointer to canvas space.
        q_editor_canvas_point(app.popup_center[0], app.popup_center[1], at);
        q_editor_do_add(chosen, at[0], at[1]);
    }
}
