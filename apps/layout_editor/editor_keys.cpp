// The keyboard: every editing key of the canvas. A text field that has the
// keyboard takes every key, so none of these acts while one does.
#include <cstdlib>
#include <string>

#include "editor_app.h"
#include "editor_clipboard.h"
#include "editor_history.h"
#include "editor_message.h"
#include "editor_model.h"
#include "editor_selection.h"

namespace {

// The HATCH_BUTTON_ constants are indices into hatch_buttons, not codes, so an event's button
// can't be compared with them directly.
bool is(const HButtonEvent &event, uint index) { return event.button == hatch_buttons[index].code; }

// Copies the selection to the clipboard as text. A cut deletes only after the clipboard has taken
// the text, so a failure at either step leaves the layout as it was.
void copy(bool cut) {
    uint count = 0;
    const uint *chosen = q_editor_selection(&count);
    if (count == 0) return;
    std::string text;
    if (!q_editor_clipboard_text(chosen, count, &text) || !hatch_clipboard_set(text.c_str())) {
        q_editor_say("layout_editor: the clipboard cannot be taken; nothing was %s",
                     cut ? "cut" : "copied");
        return;
    }
    q_editor_say("layout_editor: %s %u widgets to the clipboard", cut ? "cut" : "copied", count);
    if (cut) q_editor_selection_delete();
}

// The clipboard text belongs to the caller and is released here with free.
void paste(void) {
    char *text = hatch_clipboard_get();
    if (text == nullptr) {
        q_editor_say("layout_editor: the clipboard is empty; nothing pasted");
        return;
    }
    // A paste that added nothing returns 0 and gets no message here.
    if (uint count = q_editor_clipboard_paste(text))
        q_editor_say("layout_editor: pasted %u widgets", count);
    free(text);
}

// A letter or arrow pressed without Ctrl (Ctrl+letters are the shortcuts).
void plain_key(const HButtonEvent &event) {
    QEditorApp &app = q_editor_app;
    // One press moves the selection by one grid step, 0.02, or by ten with Shift, 0.2. The y axis
    // points up, so the Up arrow adds.
    const float step = Q_EDITOR_GRID * (app.shift_held ? 10.0f : 1.0f);
    if (is(event, HATCH_BUTTON_LEFT)) q_editor_selection_nudge(-step, 0);
    if (is(event, HATCH_BUTTON_RIGHT)) q_editor_selection_nudge(step, 0);
    if (is(event, HATCH_BUTTON_UP)) q_editor_selection_nudge(0, step);
    if (is(event, HATCH_BUTTON_DOWN)) q_editor_selection_nudge(0, -step);
    if (is(event, HATCH_BUTTON_L)) q_editor_selection_align(Q_EA_LEFT);
    if (is(event, HATCH_BUTTON_R)) q_editor_selection_align(Q_EA_RIGHT);
    if (is(event, HATCH_BUTTON_T)) q_editor_selection_align(Q_EA_TOP);
    if (is(event, HATCH_BUTTON_B)) q_editor_selection_align(Q_EA_BOTTOM);
    if (is(event, HATCH_BUTTON_C)) q_editor_selection_align(Q_EA_CENTRE);
    if (is(event, HATCH_BUTTON_H)) q_editor_selection_distribute(false);
    if (is(event, HATCH_BUTTON_V)) q_editor_selection_distribute(true);
    if (is(event, HATCH_BUTTON_F)) q_editor_view_fit();
    if (is(event, HATCH_BUTTON_HOME)) q_editor_view_reset();
    // Return and Escape act on the first offer in the list and do nothing when there is none.
    if (is(event, HATCH_BUTTON_RETURN) && !app.offers.empty()) q_editor_offer_restore(0);
    if (is(event, HATCH_BUTTON_ESCAPE) && !app.offers.empty()) q_editor_offer_dismiss(0);
}

}  // namespace

void q_editor_keys(HInputState *input) {
    QEditorApp &app = q_editor_app;
    for (uint i = 0; i < input->button_event_count; i++) {
        const HButtonEvent &event = input->button_event[i];
        // User 0 is taken as the keyboard. Delete, undo, redo, copy, cut and paste are accepted
        // from other users too; the letter and arrow keys are not.
        const bool keyboard = event.user_id == 0;
        // In event order: a whole Ctrl+Y may come within one frame.
        if (keyboard && is(event, HATCH_BUTTON_CONTROL)) app.control_held = event.state;
        // Both modifiers are recorded before the filter below. A release that came while a text
        // field had the keyboard would otherwise be lost, and the modifier would stay held.
        if (keyboard && is(event, HATCH_BUTTON_SHIFT)) app.shift_held = event.state;
        // Only presses pass. Typing blocks the keyboard's events, and a busy text edit blocks
        // those of its own user.
        if (!event.state || (keyboard && app.typing) || quiver_text_edit_busy(event.user_id))
            continue;
        if (is(event, HATCH_BUTTON_DELETE)) q_editor_selection_delete();
        if (is(event, HATCH_BUTTON_UNDO)) q_editor_undo();
        if (is(event, HATCH_BUTTON_REDO) ||
            (keyboard && is(event, HATCH_BUTTON_Y) && app.control_held))
            q_editor_redo();
        if (is(event, HATCH_BUTTON_COPY)) copy(false);
        if (is(event, HATCH_BUTTON_CUT)) copy(true);
        if (is(event, HATCH_BUTTON_PASTE)) paste();
        if (!keyboard) continue;
        // Held Ctrl keeps letters away from plain_key, so Ctrl+C does not also centre the
        // selection.
        if (app.control_held) {
            if (is(event, HATCH_BUTTON_D)) q_editor_selection_duplicate();
            if (is(event, HATCH_BUTTON_A)) q_editor_selection_all();
        } else {
            plain_key(event);
        }
    }
}
