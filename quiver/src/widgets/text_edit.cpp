// Text edits: the 256 per-user edit states, the buffer helpers, and the one
// pass driver that the six edits share (draw, begin editing, caret by
// pointer, keys).
#include "quiver.h"

#include "q_text_edit.h"
#include "q_widget.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr float kSpacing = QUIVER_T_SPACE;

struct EditStates {
    QEditState users[QUIVER_EDIT_USERS] = {};
    bool ready = false;
    // A row of '*' ending in a NUL: a password of n characters is drawn from
    // its last n stars, so nothing is written or allocated per call.
    std::vector<char> stars;
};

EditStates g;

uint text_length(const char *text, uint size) { return uint(strnlen(text, size)); }

// The last length stars of the row, grown (rarely) for a longer password.
const char *stars_of(uint length) {
    if (g.stars.size() < size_t(length) + 1) {
        g.stars.assign(std::max<size_t>(length + 1, g.stars.size() * 2), '*');
        g.stars.back() = 0;
    }
    return g.stars.data() + (g.stars.size() - 1 - length);
}

QEditState *editor_of(const void *id) {
    for (QEditState &state : g.users)
        if (state.id == id) return &state;
    return nullptr;
}

// The caller may change its buffer between passes; the state never points
// past the text's end.
void state_fit(QEditState *state, uint length) {
    state->select_start = std::min(state->select_start, length);
    state->select_end = std::min(state->select_end, length);
    state->scroll = std::min(state->scroll, length);
}

// What is drawn and measured for a field that is being edited.
const char *shown_while_editing(const QEditField &field, QEditState *state) {
    char *text = q_edit_text(field, state);
    uint length = text_length(text, q_edit_text_size(field));
    state_fit(state, length);
    return field.kind == Q_EDIT_PASSWORD ? stars_of(length) : text;
}

// Scrolls one character towards the caret. Called in the draw pass only, so
// a field scrolls by one character per frame.
void caret_keep_in_view(const QEditField &field, QEditState *state, const char *shown) {
    uint visible = quiver_text_line_hit(shown + state->scroll, field.size, kSpacing, field.length);
    if (state->select_end < state->scroll && state->scroll > 0)
        state->scroll--;
    else if (state->select_end > state->scroll + visible && shown[state->scroll + visible] != 0)
        state->scroll++;
}

void field_draw(HInputState *input, const QEditField &field) {
    char number[QUIVER_EDIT_NUMBER];
    QEditState *state = editor_of(field.id);
    const float *colour = field.active;
    const char *shown;
    uint from = 0;
    if (state != nullptr) {
        shown = shown_while_editing(field, state);
        from = state->scroll;
    } else {
        if (q_edit_is_number(field.kind)) {
            q_number_format(field.kind, field.value, number, sizeof number);
            shown = number;
        } else {
            uint length = text_length(field.buffer, field.buffer_size);
            if (field.kind == Q_EDIT_PASSWORD)
                shown = length > 0 ? stars_of(length) : "password";
            else
                shown = length > 0 ? field.buffer : "type something";
        }
        if (!q_widget_hovered(input, field.id)) colour = field.colour;
    }
    uint visible = quiver_text_line_hit(shown + from, field.size, kSpacing, field.length);
    quiver_text_line_draw(field.x, field.y, field.size, kSpacing, shown + from, colour[0],
                          colour[1], colour[2], colour[3], visible);
    if (state != nullptr) caret_keep_in_view(field, state, shown);

    float a[3] = {field.x, field.y + field.size * 0.5f, 0};
    float b[3] = {field.x + field.length, field.y + field.size * 0.5f, 0};
    quiver_element_add_line(input, field.id, 0, a, b);
    quiver_element_add_surface(input, field.id);
}

// A press of the first button over the field starts editing it for the
// pointer's user.
void field_begin(HInputState *input, const QEditField &field) {
    for (uint i = 0; i < input->pointer_count; i++) {
        const HPointer &pointer = input->pointers[i];
        if (!q_pointer_pressed(pointer)) continue;
        uint user = pointer.user_id;
        if (user >= QUIVER_EDIT_USERS || g.users[user].id == field.id) continue;
        if (quiver_element_pointer_id(input, i, nullptr) != field.id) continue;
        if (q_edit_is_number(field.kind)) {
            char number[QUIVER_EDIT_NUMBER];
            q_number_format(field.kind, field.value, number, sizeof number);
            quiver_text_edit_begin(user, field.id, number, QUIVER_EDIT_NUMBER, TRUE);
        } else {
            quiver_text_edit_begin(user, field.id, field.buffer, field.buffer_size, FALSE);
        }
    }
}

// A held first button places the caret under the pointer; where it went
// down this frame, the selection starts there too.
void field_pointers(HInputState *input, const QEditField &field, uint user, QEditState *state) {
    const char *shown = shown_while_editing(field, state);
    for (uint i = 0; i < input->pointer_count; i++) {
        const HPointer &pointer = input->pointers[i];
        if (pointer.user_id != user || pointer.button_count == 0 || !pointer.button[0]) continue;
        float on[2];
        if (!quiver_element_surface_project(field.id, pointer.pointer_x, pointer.pointer_y, on))
            continue;
        state->select_end = state->scroll + quiver_text_line_hit(shown + state->scroll, field.size,
                                                                 kSpacing, on[0] - field.x);
        if (!pointer.last_button[0]) state->select_start = state->select_end;
    }
}

// Runs the pressed keys of every user editing the field; TRUE when a number
// edit's Return stored the value.
bool field_keys(HInputState *input, const QEditField &field) {
    for (uint user = 0; user < QUIVER_EDIT_USERS; user++) {
        QEditState *state = &g.users[user];
        for (uint i = 0; i < input->button_event_count && state->id == field.id; i++) {
            const HButtonEvent &event = input->button_event[i];
            if (!event.state || event.user_id != user) continue;
            shown_while_editing(field, state);  // fits the state to the text
            if (q_edit_key(field, state, event) && q_edit_is_number(field.kind)) return true;
        }
    }
    return false;
}

}  // namespace

QEditState *q_text_edit_state(uint user) {
    return user < QUIVER_EDIT_USERS ? &g.users[user] : nullptr;
}

extern "C" boolean quiver_text_edit_busy(uint user) {
    return user < QUIVER_EDIT_USERS && g.users[user].id != nullptr ? TRUE : FALSE;
}

void q_text_edit_end(uint user) {
    QEditState *state = q_text_edit_state(user);
    if (state == nullptr) return;
    std::free(state->text);
    *state = QEditState{};
}

char *q_edit_text(const QEditField &field, QEditState *state) {
    return q_edit_is_number(field.kind) ? state->text : field.buffer;
}

uint q_edit_text_size(const QEditField &field) {
    return q_edit_is_number(field.kind) ? QUIVER_EDIT_NUMBER : field.buffer_size;
}

boolean q_text_edit_run(HInputState *input, const QEditField &field) {
    if (field.id == nullptr) return FALSE;
    if (!q_edit_is_number(field.kind) && (field.buffer == nullptr || field.buffer_size == 0))
        return FALSE;
    if (q_edit_is_number(field.kind))  // begun from outside without a private text
        for (uint user = 0; user < QUIVER_EDIT_USERS; user++)
            if (g.users[user].id == field.id && g.users[user].text == nullptr)
                q_text_edit_end(user);
    if (input->mode == HAM_DRAW) field_draw(input, field);
    if (input->mode == HAM_EVENT) {
        // Resolved in every event pass (once per frame), so that the next
        // draw pass knows which field a pointer hovers.
        quiver_element_resolve(input);
        field_begin(input, field);
        for (uint user = 0; user < QUIVER_EDIT_USERS; user++)
            if (g.users[user].id == field.id) field_pointers(input, field, user, &g.users[user]);
        if (field_keys(input, field)) return TRUE;
    }
    return editor_of(field.id) != nullptr ? TRUE : FALSE;
}

extern "C" void quiver_text_edit_init(void) {
    if (g.ready) return;
    for (QEditState &state : g.users) state = QEditState{};
    stars_of(QUIVER_EDIT_NUMBER);
    g.ready = true;
}

extern "C" void quiver_text_edit_begin(uint user, void *id, const char *text, uint size,
                                       boolean copy) {
    if (user >= QUIVER_EDIT_USERS) return;
    q_text_edit_end(user);  // a number edit replaced by another field gives its text back
    QEditState &state = g.users[user];
    state.id = id;
    if (copy && size > 0) {
        state.text = static_cast<char *>(std::calloc(size, 1));
        if (state.text == nullptr) {
            state.id = nullptr;  // out of memory: the user edits nothing
            return;
        }
        if (text != nullptr) std::memcpy(state.text, text, text_length(text, size - 1));
    }
}

// ---- Buffer helpers -----------------------------------------------------------------

extern "C" boolean quiver_text_replace(char *text, uint size, uint start, uint end,
                                       const char *insert) {
    if (text == nullptr || size == 0) return FALSE;
    uint length = text_length(text, size);
    if (length >= size) return FALSE;  // not terminated inside its buffer
    uint low = std::min({start, end, length}), high = std::min(std::max(start, end), length);
    size_t added = insert != nullptr ? std::strlen(insert) : 0;
    if (size_t(length) - (high - low) + added + 1 > size) return FALSE;
    std::memmove(text + low + added, text + high, length - high + 1);
    if (added > 0) std::memcpy(text + low, insert, added);
    return TRUE;
}

namespace {

// Deletes the selection, first widening an empty one by a character to the
// right (step 1) or left (step -1) where there is one.
void delete_towards(char *text, uint size, uint *select_start, uint *select_end, int step) {
    if (text == nullptr || select_start == nullptr || select_end == nullptr) return;
    uint length = text_length(text, size);
    uint low = std::min({*select_start, *select_end, length});
    uint high = std::min(std::max(*select_start, *select_end), length);
    if (low == high && step > 0 && high < length) high++;
    if (low == high && step < 0 && low > 0) low--;
    quiver_text_replace(text, size, low, high, "");
    *select_start = *select_end = low;
}

}  // namespace

extern "C" void quiver_text_delete(char *text, uint size, uint *select_start, uint *select_end) {
    delete_towards(text, size, select_start, select_end, 1);
}

extern "C" void quiver_text_backspace(char *text, uint size, uint *select_start, uint *select_end) {
    delete_towards(text, size, select_start, select_end, -1);
}

extern "C" void quiver_text_insert_char(char *text, uint size, uint *select_start, uint *select_end,
                                        char character) {
    if (text == nullptr || select_start == nullptr || select_end == nullptr) return;
    char insert[2] = {character, 0};
    uint low = std::min(*select_start, *select_end);
    quiver_text_replace(text, size, *select_start, *select_end, insert);
    // A full buffer takes nothing; the caret must still not pass the text's end.
    *select_start = *select_end = std::min(low + 1, text_length(text, size));
}

// ---- The two text edits ---------------------------------------------------------------

extern "C" boolean quiver_text_line_edit(HInputState *input, void *id, char *text, uint buffer_size,
                                         float x, float y, float length, float size, const char *,
                                         void *, void *, float red, float green, float blue,
                                         float alpha, float active_red, float active_green,
                                         float active_blue, float active_alpha) {
    const float colour[4] = {red, green, blue, alpha};
    const float active[4] = {active_red, active_green, active_blue, active_alpha};
    return q_text_edit_run(
        input, {Q_EDIT_LINE, id, text, buffer_size, nullptr, x, y, length, size, colour, active});
}

extern "C" boolean quiver_text_password_edit(HInputState *input, void *id, float x, float y,
                                             float length, float size, char *text, uint buffer_size,
                                             const char *, void *, void *, float red, float green,
                                             float blue, float alpha, float active_red,
                                             float active_green, float active_blue,
                                             float active_alpha) {
    const float colour[4] = {red, green, blue, alpha};
    const float active[4] = {active_red, active_green, active_blue, active_alpha};
    return q_text_edit_run(input, {Q_EDIT_PASSWORD, id, text, buffer_size, nullptr, x, y, length,
                                   size, colour, active});
}
