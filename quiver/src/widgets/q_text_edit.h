// Inside the text edits: the per-user states, the one way a state ends, and
// the pieces the six widgets share (the key table, number text rules).
#pragma once

#include "quiver.h"

// The user's edit state; null for users at or above 256.
QEditState *q_text_edit_state(uint user);
// Ends what the user edits and releases a number edit's private text. Every
// path that ends or replaces a state comes through here; widgets that take a
// user away from editing (a radial slider being dragged) call it too.
void q_text_edit_end(uint user);

enum QEditKind {
    Q_EDIT_LINE,
    Q_EDIT_PASSWORD,
    Q_EDIT_INT,
    Q_EDIT_UINT,
    Q_EDIT_FLOAT,
    Q_EDIT_DOUBLE
};

inline bool q_edit_is_number(QEditKind kind) { return kind >= Q_EDIT_INT; }

// One field as the widget entry points describe it.
struct QEditField {
    QEditKind kind;
    void *id;
    char *buffer;      // text edits: the caller's buffer
    uint buffer_size;  // text edits: its size
    void *value;       // number edits: int32_t, uint, float or double
    float x, y, length, size;
    const float *colour, *active;  // RGBA
};

// Runs the field for this pass; TRUE while some user edits it (number edits
// also in the pass in which Return stored the value).
boolean q_text_edit_run(HInputState *input, const QEditField &field);

// The text being edited by a state: the private text or the caller's buffer.
char *q_edit_text(const QEditField &field, QEditState *state);
uint q_edit_text_size(const QEditField &field);

// Applies one pressed key of the state's user; TRUE when it was Return (the
// state has then ended).
bool q_edit_key(const QEditField &field, QEditState *state, const HButtonEvent &event);

// Number text: the value as shown (zeros after the point trimmed), the
// characters typed into it, the clean-up after a paste and the parse on Return.
void q_number_format(QEditKind kind, const void *value, char *out, uint size);
void q_number_char(QEditKind kind, char *text, uint size, QEditState *state, uint8_t character);
void q_number_clean(QEditKind kind, char *text, uint size, QEditState *state);
void q_number_parse(QEditKind kind, const char *text, void *value);
