// The edits' buffer helpers and number text rules, as tables of cases.
#include "quiver.h"

#include "q_text_edit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// A zeroed 64-byte text that takes at most 63 characters, so the last byte stays 0 and even k63 is
// terminated.
struct Buffer {
    char text[64] = {};
    explicit Buffer(const std::string &s) { std::strncpy(text, s.c_str(), sizeof text - 1); }
};

const std::string k63(63, 'x');  // a full 64-byte buffer

// The size passed is the capacity including the terminator and may be smaller than the real
// buffer. "hello" takes 6 bytes: with size 6, replacing one character by "HH" would need 7 and is
// refused, while replacing two keeps it at 6 and fits. A null insert counts as an empty one.
TEST(TextEditHelpers, ReplaceChangesNothingWhenTheResultDoesNotFit) {
    struct Case {
        std::string before;
        uint size, start, end;
        const char *insert;
        bool fits;
        std::string after;
    } cases[] = {
        {"hello", 64, 1, 3, "EY", true, "hEYlo"},
        {"hello", 64, 3, 1, "EY", true, "hEYlo"},  // ends in either order
        {"hello", 64, 0, 5, "", true, ""},
        {"hello", 64, 5, 5, " you", true, "hello you"},
        {"hello", 64, 2, 99, "", true, "he"},  // an end past the text is the text's end
        {"hello", 6, 5, 5, "!", false, "hello"},
        {"hello", 7, 5, 5, "!", true, "hello!"},
        {"hello", 6, 0, 1, "HH", false, "hello"},
        {"hello", 6, 0, 2, "HH", true, "HHllo"},
        {k63, 64, 63, 63, "y", false, k63},
        {k63, 64, 0, 0, nullptr, true, k63},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before + " " + std::to_string(c.start) + "-" + std::to_string(c.end));
        Buffer b(c.before);
        // The return value tells whether the result fitted; the text is compared in both cases,
        // because a refusal must leave it whole.
        EXPECT_EQ(quiver_text_replace(b.text, c.size, c.start, c.end, c.insert), c.fits);
        EXPECT_EQ(b.text, c.after);
    }
}

// A selection is removed as a whole by either key, whichever end comes first: "abc" with 2 and 0
// leaves "c". Without one, Delete takes the character after the caret and Backspace the one
// before. A caret of 9 in "abc" is first pulled back to 3, so Backspace then leaves "ab" with the
// caret at 2.
TEST(TextEditHelpers, DeleteAndBackspaceAtTheEndsAndOverSelections) {
    struct Case {
        bool forward;
        std::string before;
        uint start, end;
        std::string after;
        uint caret;
    } cases[] = {
        {true, "abc", 0, 0, "bc", 0},  {true, "abc", 3, 3, "abc", 3},  // nothing after the end
        {true, "abc", 2, 0, "c", 0},   {true, "", 0, 0, "", 0},
        {true, "abc", 9, 9, "abc", 3},  // a caret past the end reads nothing beyond it
        {false, "abc", 3, 3, "ab", 2}, {false, "abc", 0, 0, "abc", 0},  // nothing before 0
        {false, "abc", 1, 3, "a", 1},  {false, "abc", 9, 9, "ab", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.forward ? "delete " : "back ") + c.before + " " + std::to_string(c.start));
        Buffer b(c.before);
        // Copies, because both helpers write the new caret back through the pointers.
        uint start = c.start, end = c.end;
        if (c.forward)
            quiver_text_delete(b.text, 64, &start, &end);
        else
            quiver_text_backspace(b.text, 64, &start, &end);
        EXPECT_EQ(b.text, c.after);
        // Both ends come back equal: no selection survives the edit.
        EXPECT_EQ(start, c.caret);
        EXPECT_EQ(end, c.caret);
    }
}

TEST(TextEditHelpers, InsertIntoAFullBufferChangesNothingAndKeepsTheCaretInTheText) {
    // The caret moves on even when the character is refused, but no further than the end of the
    // text: in k63 it goes from 0 to 1, yet from 63 it stays at 63. Replacing the selection 62 to
    // 63 frees one place, so there the character goes in.
    struct Case {
        std::string before;
        uint start, end;
        std::string after;
        uint caret;
    } cases[] = {
        {"ac", 1, 1, "abc", 2},
        {"axxc", 3, 1, "abc", 2},  // the selection is replaced
        {k63, 0, 0, k63, 1},
        {k63, 63, 63, k63, 63},  // the end of a full buffer stays the end
        {k63, 62, 63, k63.substr(0, 62) + "b", 63},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before.substr(0, 8) + " " + std::to_string(c.start));
        Buffer b(c.before);
        uint start = c.start, end = c.end;
        quiver_text_insert_char(b.text, 64, &start, &end, 'b');
        EXPECT_EQ(b.text, c.after);
        EXPECT_EQ(start, c.caret);
        EXPECT_EQ(end, c.caret);
        EXPECT_LE(end, std::strlen(b.text));
    }
    // Back and Delete after typing into the full buffer stay inside the text.
    Buffer b(k63);
    // A caret moved to 64 by the refused character would lie behind the terminator. At 63 Delete
    // finds nothing to remove and Backspace takes the last character, leaving 62.
    uint start = 63, end = 63;
    quiver_text_insert_char(b.text, 64, &start, &end, 'b');
    quiver_text_delete(b.text, 64, &start, &end);
    EXPECT_EQ(b.text, k63);
    quiver_text_backspace(b.text, 64, &start, &end);
    EXPECT_EQ(std::strlen(b.text), 62u);
}

TEST(TextEditHelpers, NumbersShowWithTrailingZerosTrimmed) {
    int32_t i = -42;
    // Above the largest int32_t, so reading it as signed would show a negative number.
    uint u = 4000000000u;
    // One digit always stays after the point, so 2 shows as "2.0", and the zeros before the point
    // are kept, as in "100.0". A value too small for the digits shown, such as 1e-7, becomes
    // "0.0".
    float f[] = {0.25f, 2, 2.5f, -0.5f, 100};
    const char *f_shown[] = {"0.25", "2.0", "2.5", "-0.5", "100.0"};
    double d[] = {3, 0.125, 1e-7};
    const char *d_shown[] = {"3.0", "0.125", "0.0"};
    char out[QUIVER_EDIT_NUMBER];
    // The value goes in by address and the kind decides how it is read, so the two must match.
    q_number_format(Q_EDIT_INT, &i, out, sizeof out);
    EXPECT_STREQ(out, "-42");
    q_number_format(Q_EDIT_UINT, &u, out, sizeof out);
    EXPECT_STREQ(out, "4000000000");
    for (int k = 0; k < 5; k++) {
        q_number_format(Q_EDIT_FLOAT, &f[k], out, sizeof out);
        EXPECT_STREQ(out, f_shown[k]);
    }
    for (int k = 0; k < 3; k++) {
        q_number_format(Q_EDIT_DOUBLE, &d[k], out, sizeof out);
        EXPECT_STREQ(out, d_shown[k]);
    }
}

// A minus goes to the front wherever the caret is, and a plus takes it away; the caret moves along
// with its neighbours but not below 0. A new point replaces the old one: in "1.5" with the caret
// at 3 the old point goes, leaving "15" and caret 2, then the new one makes "15." and caret 3. A
// comma acts as a point. Characters the kind does not accept change nothing.
TEST(TextEditHelpers, NumberTextsTakeTheirOwnCharacters) {
    struct Case {
        QEditKind kind;
        std::string before;
        uint caret;
        char typed;
        std::string after;
        uint caret_after;
    } cases[] = {
        {Q_EDIT_INT, "12", 1, '7', "172", 2},      {Q_EDIT_INT, "12", 1, 'a', "12", 1},
        {Q_EDIT_INT, "12", 1, '-', "-12", 2},      {Q_EDIT_INT, "-12", 2, '-', "-12", 2},
        {Q_EDIT_INT, "-12", 2, '+', "12", 1},      {Q_EDIT_INT, "-12", 0, '+', "12", 0},
        {Q_EDIT_INT, "12", 2, '.', "12", 2},       {Q_EDIT_UINT, "12", 2, '-', "12", 2},
        {Q_EDIT_UINT, "12", 2, '5', "125", 3},     {Q_EDIT_FLOAT, "1.5", 3, '.', "15.", 3},
        {Q_EDIT_FLOAT, "1.5", 0, ',', ".15", 1},   {Q_EDIT_DOUBLE, "15", 1, '.', "1.5", 2},
        {Q_EDIT_DOUBLE, "1.5", 3, '-', "-1.5", 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before + " + " + c.typed);
        char text[QUIVER_EDIT_NUMBER] = {};
        std::strcpy(text, c.before.c_str());
        QEditState state = {};
        state.select_start = state.select_end = c.caret;
        q_number_char(c.kind, text, sizeof text, &state, uint8_t(c.typed));
        EXPECT_EQ(text, c.after);
        EXPECT_EQ(state.select_end, c.caret_after);
        EXPECT_EQ(state.select_start, c.caret_after);
    }
}

// A minus counts wherever it stands, so "1a2-3" becomes "-123", but an unsigned number drops it.
// Of several points the first is kept, unlike in typing, where the newest wins. An int loses just
// the point, so "4.5" becomes 45, not 4.
TEST(TextEditHelpers, PastedNumberTextsAreCleaned) {
    struct Case {
        QEditKind kind;
        std::string pasted;
        std::string after;
        uint caret;
    } cases[] = {
        {Q_EDIT_INT, "1a2-3", "-123", 4},      {Q_EDIT_UINT, "1a2-3", "123", 3},
        {Q_EDIT_FLOAT, "-1.2.5x", "-1.25", 5}, {Q_EDIT_DOUBLE, "abc", "", 0},
        {Q_EDIT_INT, "4.5", "45", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pasted);
        char text[QUIVER_EDIT_NUMBER] = {};
        std::strcpy(text, c.pasted.c_str());
        QEditState state = {};
        state.select_start = state.select_end = uint(c.pasted.size());  // after the paste
        q_number_clean(c.kind, text, sizeof text, &state);
        EXPECT_EQ(text, c.after);
        // The caret was behind the pasted text and must end behind the cleaned one: 7 becomes 5
        // for "-1.2.5x".
        EXPECT_EQ(state.select_end, c.caret);
    }
}

TEST(TextEditHelpers, NumberTextsParseOnReturn) {
    int32_t i = 0;
    uint u = 0;
    float f = 0;
    double d = 0;
    struct IntCase {
        const char *text;
        int32_t value;
    } ints[] = {{"-123", -123},
                {"42", 42},
                {"", 0},
                {"-", 0},
                {"99999999999", 2147483647},
                {"-99999999999", -2147483647 - 1}};
    // The same variable is used for all cases, so the empty text, which follows 42, passes only if
    // 0 is really stored. Numbers out of range stop at the nearest limit instead of wrapping.
    for (const IntCase &c : ints) {
        q_number_parse(Q_EDIT_INT, c.text, &i);
        EXPECT_EQ(i, c.value) << c.text;
    }
    q_number_parse(Q_EDIT_UINT, "4294967295", &u);
    EXPECT_EQ(u, 4294967295u);
    q_number_parse(Q_EDIT_UINT, "99999999999", &u);
    EXPECT_EQ(u, 4294967295u);
    q_number_parse(Q_EDIT_FLOAT, "-2.5", &f);
    EXPECT_FLOAT_EQ(f, -2.5f);
    // A point at either end is a text that typing can leave behind, so both forms must parse.
    q_number_parse(Q_EDIT_FLOAT, "15.", &f);
    EXPECT_FLOAT_EQ(f, 15);
    q_number_parse(Q_EDIT_DOUBLE, "0.125", &d);
    EXPECT_NEAR(d, 0.125, 1e-12);
    q_number_parse(Q_EDIT_DOUBLE, ".5", &d);
    EXPECT_NEAR(d, 0.5, 1e-12);
}

}  // namespace
