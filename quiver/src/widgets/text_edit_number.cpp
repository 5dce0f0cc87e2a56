// Number edits: the value as text (zeros after the point trimmed), which
// typed characters a number takes, the clean-up after a paste, the parse on
// Return, and the four widgets on int, uint, float and double.
#include "quiver.h"

#include "q_text_edit.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Converts numbers to editable text and back, and keeps that text a number in between. Editing
// starts from the text of q_number_format, typed characters pass through q_number_char, pasted
// text through q_number_clean, and Return hands the result to q_number_parse. Each change to the
// text also moves the selection ends, so the caret stays beside the same characters. The widgets
// at the end only pack their arguments into a field for q_text_edit_run, which drives all of this.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool signed_kind(QEditKind kind) { return kind != Q_EDIT_UINT; }
bool fraction_kind(QEditKind kind) { return kind == Q_EDIT_FLOAT || kind == Q_EDIT_DOUBLE; }

// An end at 0 stays there on a move back, since the unsigned value would otherwise wrap to a huge
// offset.
void ends_move(QEditState *state, int by) {
    auto moved = [by](uint end) { return by < 0 && end == 0 ? 0u : uint(int64_t(end) + by); };
    state->select_start = moved(state->select_start);
    state->select_end = moved(state->select_end);
}

// A leading '-' added (the ends follow the text) or taken away.
void minus_put(char *text, uint size, QEditState *state) {
    // The ends move only if the '-' went in; a full buffer leaves text and selection unchanged.
    if (text[0] != '-' && quiver_text_replace(text, size, 0, 0, "-")) ends_move(state, 1);
}
void minus_take(char *text, uint size, QEditState *state) {
    if (text[0] == '-' && quiver_text_replace(text, size, 0, 1, "")) ends_move(state, -1);
}

// Deletes the character at index; ends after it move back with the text.
void char_remove(char *text, uint size, QEditState *state, uint index) {
    // An end at or before index keeps its place, because the characters in front of it did not
    // move.
    quiver_text_replace(text, size, index, index + 1, "");
    if (state->select_start > index) state->select_start--;
    if (state->select_end > index) state->select_end--;
}

// Accumulates the digits as value * 10 + digit, stopping at limit.
uint64_t whole_digits(const char *text, uint64_t limit) {
    // Signs and other characters are skipped, and no digits give 0. Clamping at each digit keeps
    // the next value * 10 + 9 far inside 64 bits for the 32-bit limits used here, however long the
    // text is.
    uint64_t value = 0;
    for (const char *c = text; *c != 0; c++)
        if (is_digit(*c)) value = std::min(value * 10 + uint64_t(*c - '0'), limit);
    return value;
}

// Reads "12.34" as 1, 12, then 12 + 3 * 0.1 + 4 * 0.01. The sign is skipped, so the caller applies
// it.
double fraction_digits(const char *text) {
    double value = 0, scale = 0.1;
    bool after_point = false;
    for (const char *c = text; *c != 0; c++) {
        if (*c == '.') {
            after_point = true;
        } else if (is_digit(*c) && !after_point) {
            value = value * 10 + (*c - '0');
        } else if (is_digit(*c)) {
            value += (*c - '0') * scale;
            scale *= 0.1;
        }
    }
    return value;
}

}  // namespace

void q_number_format(QEditKind kind, const void *value, char *out, uint size) {
    switch (kind) {
        case Q_EDIT_INT:
            snprintf(out, size, "%i", int(*static_cast<const int32_t *>(value)));
            return;
        case Q_EDIT_UINT:
            snprintf(out, size, "%u", unsigned(*static_cast<const uint *>(value)));
            return;
        case Q_EDIT_FLOAT:
            snprintf(out, size, "%f", double(*static_cast<const float *>(value)));
            break;
        default:
            snprintf(out, size, "%f", *static_cast<const double *>(value));
            break;
    }
    // 2.500000 shows as 2.5 and 3.000000 as 3.0: one digit stays after the point.
    const char *point = std::strchr(out, '.');
    // Infinity and NaN print without a point and stay as they are.
    if (point == nullptr) return;
    // keep is the length up to and including the first digit after the point. For "10.250000" it
    // is 4, and the trimming from 9 stops at 5 on the '5', giving "10.25".
    size_t end = std::strlen(out), keep = size_t(point - out) + 2;
    while (end > keep && out[end - 1] == '0') end--;
    out[end] = 0;
}

void q_number_char(QEditKind kind, char *text, uint size, QEditState *state, uint8_t character) {
    if (is_digit(char(character))) {
        quiver_text_insert_char(text, size, &state->select_start, &state->select_end,
                                char(character));
    } else if (character == '-' && signed_kind(kind)) {
        // The sign goes to the front wherever the caret is, and a second '-' changes nothing; '+'
        // takes it away again.
        minus_put(text, size, state);
    } else if (character == '+' && signed_kind(kind)) {
        minus_take(text, size, state);
    } else if ((character == '.' || character == ',') && fraction_kind(kind)) {
        // The point moves to the caret.
        if (const char *point = std::strchr(text, '.'))
            char_remove(text, size, state, uint(point - text));
        // The old point is removed first, so there is never a second one: in "1.25" with the caret
        // at 4, the text becomes "125" with the caret at 3, then "125.". A typed comma is stored
        // as '.', the mark that the search above and fraction_digits look for.
        quiver_text_insert_char(text, size, &state->select_start, &state->select_end, '.');
    }
}

// Keeps the digits and, for fractions, the first point; a '-' found anywhere is remembered and put
// back in front. As a float, "1-2.3.4" becomes "-12.34"; as a uint, "1234".
void q_number_clean(QEditKind kind, char *text, uint size, QEditState *state) {
    bool minus = false, point = false;
    for (uint i = 0; text[i] != 0;) {
        char c = text[i];
        bool keep = is_digit(c) || (c == '.' && fraction_kind(kind) && !point);
        if (keep) {
            point = point || c == '.';
            i++;
            continue;
        }
        minus = minus || c == '-';
        // i stays put because the next character has slid into its place; advancing here would
        // skip it.
        char_remove(text, size, state, i);
    }
    if (minus && signed_kind(kind)) minus_put(text, size, state);
}

void q_number_parse(QEditKind kind, const char *text, void *value) {
    bool negative = text[0] == '-';
    switch (kind) {
        // The negative range reaches one further, hence the two limits: "-2147483649" stops at
        // magnitude 2147483648. That does not fit an int32_t, so it is negated in 64 bits before
        // narrowing.
        case Q_EDIT_INT: {
            // Beyond the type's range the value stops at its end, not wraps.
            uint64_t magnitude = whole_digits(text, negative ? 2147483648u : 2147483647u);
            *static_cast<int32_t *>(value) =
                negative ? int32_t(-int64_t(magnitude)) : int32_t(magnitude);
            return;
        }
        case Q_EDIT_UINT:
            *static_cast<uint *>(value) = uint(whole_digits(text, UINT32_MAX));
            return;
        // Summed in double and narrowed once at the end, so rounding to float does not build up
        // digit by digit.
        case Q_EDIT_FLOAT:
            *static_cast<float *>(value) =
                float(negative ? -fraction_digits(text) : fraction_digits(text));
            return;
        default:
            *static_cast<double *>(value) =
                negative ? -fraction_digits(text) : fraction_digits(text);
            return;
    }
}

// ---- The four number edits -------------------------------------------------------------

namespace {

// A null value must stop here, as q_text_edit_run does not check it before formatting reads
// through it. The buffer is null with size 0 because the text being edited is the private copy in
// the user's state.
boolean number_edit(HInputState *input, QEditKind kind, void *id, void *value, float x, float y,
                    float length, float size, const float *colour, const float *active) {
    if (value == nullptr) return FALSE;
    return q_text_edit_run(input,
                           {kind, id, nullptr, 0, value, x, y, length, size, colour, active});
}

}  // namespace

// The field only borrows the two colour arrays, which live until the widget returns, so nothing
// may keep those pointers for a later pass.
#define Q_NUMBER_EDIT(name, kind, type)                                                       \
    extern "C" boolean name(HInputState *input, void *id, type *value, float x, float y,      \
                            float length, float size, void *, void *, float red, float green, \
                            float blue, float alpha, float active_red, float active_green,    \
                            float active_blue, float active_alpha) {                          \
        const float colour[4] = {red, green, blue, alpha};                                    \
        const float active[4] = {active_red, active_green, active_blue, active_alpha};        \
        return number_edit(input, kind, id, value, x, y, length, size, colour, active);       \
    }

// Kind and type must agree: value travels as a void pointer, and formatting and parsing choose
// their cast by kind alone, so the compiler cannot catch a mismatch.
Q_NUMBER_EDIT(quiver_text_int_edit, Q_EDIT_INT, int32_t)
Q_NUMBER_EDIT(quiver_text_uint_edit, Q_EDIT_UINT, uint)
Q_NUMBER_EDIT(quiver_text_float_edit, Q_EDIT_FLOAT, float)
Q_NUMBER_EDIT(quiver_text_double_edit, Q_EDIT_DOUBLE, double)
