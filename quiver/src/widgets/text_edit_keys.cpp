// The edits' key table: clipboard keys through the platform clipboard, caret
// keys, deleting, Return, and typed characters.
#include "quiver.h"

#include "q_text_edit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Applies one pressed key to the field being edited: the field and the user's edit state come in,
// and the text, the selection and sometimes the clipboard change. The event pass in
// q_text_edit_run fits the selection to the text before each q_edit_key call, so the offsets used
// here lie inside the text. Keys are matched through the hatch_buttons table first; what matches
// none of them, or everything while that table is null, is tried as a typed character.
bool is_key(const HButtonEvent &event, uint index) {
    return hatch_buttons != nullptr && event.button == hatch_buttons[index].code;
}

void selection_order(QEditState *state) {
    uint low = std::min(state->select_start, state->select_end);
    state->select_end = std::max(state->select_start, state->select_end);
    state->select_start = low;
}

void caret_set(QEditState *state, uint at) { state->select_start = state->select_end = at; }

// Needs an ordered selection: the unsigned difference would wrap if the end lay before the start,
// so callers run selection_order first.
void selection_to_clipboard(const char *text, const QEditState *state) {
    std::string selected(text + state->select_start, state->select_end - state->select_start);
    hatch_clipboard_set(selected.c_str());
}

void paste(const QEditField &field, QEditState *state, char *text, uint size) {
    selection_order(state);
    char *clip = hatch_clipboard_get();
    if (clip == nullptr) return;
    // The replacement is all or nothing: a clip too long for the buffer leaves text and selection
    // as they were.
    if (quiver_text_replace(text, size, state->select_start, state->select_end, clip))
        caret_set(state, state->select_start + uint(std::strlen(clip)));
    std::free(clip);
    // Runs after the caret is set, so the caret moves back with removed characters: "1a2" pasted
    // into an empty field puts it at 3, and dropping the 'a' leaves "12" with it at 2.
    if (q_edit_is_number(field.kind)) q_number_clean(field.kind, text, size, state);
}

// Return: a text edit just stops; a number edit stores its number first.
void finish(const QEditField &field, QEditState *state) {
    // Must come before the end call, which frees state->text.
    if (q_edit_is_number(field.kind)) q_number_parse(field.kind, state->text, field.value);
    // The state is an element of the per-user array, so its distance from element 0 is the user
    // number.
    q_text_edit_end(uint(state - q_text_edit_state(0)));
}

}  // namespace

bool q_edit_key(const QEditField &field, QEditState *state, const HButtonEvent &event) {
    char *text = q_edit_text(field, state);
    uint size = q_edit_text_size(field);
    uint length = uint(strnlen(text, size));
    // A password never leaves the field: Copy and Cut do nothing there.
    bool secret = field.kind == Q_EDIT_PASSWORD;
    if (is_key(event, HATCH_BUTTON_PASTE)) {
        paste(field, state, text, size);
    } else if (is_key(event, HATCH_BUTTON_CUT)) {
        if (secret) return false;
        selection_order(state);
        selection_to_clipboard(text, state);
        quiver_text_replace(text, size, state->select_start, state->select_end, "");
        caret_set(state, state->select_start);
    } else if (is_key(event, HATCH_BUTTON_COPY)) {
        if (secret) return false;
        selection_order(state);
        selection_to_clipboard(text, state);
    } else if (is_key(event, HATCH_BUTTON_RIGHT)) {
        // Moves on from the selection's far end: with 1 to 3 selected in five characters the caret
        // lands on 4, and Left would give 0.
        uint high = std::max(state->select_start, state->select_end);
        caret_set(state, high < length ? high + 1 : high);
    } else if (is_key(event, HATCH_BUTTON_LEFT)) {
        uint low = std::min(state->select_start, state->select_end);
        caret_set(state, low > 0 ? low - 1 : low);
    } else if (is_key(event, HATCH_BUTTON_DELETE)) {
        quiver_text_delete(text, size, &state->select_start, &state->select_end);
    } else if (is_key(event, HATCH_BUTTON_BACK)) {
        quiver_text_backspace(text, size, &state->select_start, &state->select_end);
    } else if (is_key(event, HATCH_BUTTON_END)) {
        caret_set(state, length);
    } else if (is_key(event, HATCH_BUTTON_HOME)) {
        caret_set(state, 0);
    } else if (is_key(event, HATCH_BUTTON_RETURN)) {
        // For a number edit, text now points to freed memory, so nothing may touch it before the
        // return.
        finish(field, state);
        return true;
    } else if (event.character >= 32 && event.character <= 255) {
        // Codes below 32 are dropped, and an accepted one is stored as a single byte. Numbers
        // filter it further in q_number_char.
        if (q_edit_is_number(field.kind))
            q_number_char(field.kind, text, size, state, uint8_t(event.character));
        else
            quiver_text_insert_char(text, size, &state->select_start, &state->select_end,
                                    char(event.character));
    }
    return false;
}
