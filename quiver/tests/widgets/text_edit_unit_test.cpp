// The six edits run frame by frame on the fake window system: a click places
// the caret, a drag selects, the key table works through the platform
// clipboard, number edits clean, parse and store, users keep their own
// carets, and a number edit's private text is released on every path its
// state ends.
#include "quiver.h"

#include "q_text_edit.h"
#include "widget_frames.h"

#include <cstring>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// __has_feature is tested on its own first because a compiler that lacks it could not parse the
// call in the same condition.
#define EDIT_LEAK_CHECK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// The other spelling of the same question, for compilers that announce the address sanitizer by a
// predefined macro. Should both branches apply, the second definition is identical to the first,
// which the preprocessor accepts.
#define EDIT_LEAK_CHECK 1
#endif
#ifdef EDIT_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr float kSize = 0.04f;  // large glyphs: several pixels per character
constexpr float kLength = 1.2f;
constexpr float kX = -0.8f;
// Two rows far enough apart, ten times kSize, that a click on one field does not touch the other;
// the last test fits a third field between them at 0.
constexpr float kRowA = 0.2f, kRowB = -0.2f;
const float kWhite[4] = {1, 1, 1, 1}, kYellow[4] = {1, 1, 0, 1};

// The y at which a field's line element lies.
float field_y(float row) { return row + kSize * 0.5f; }
// Just inside the field's left end.
float left_end() { return kX + 0.002f; }
// The x of the boundary after the first count characters of text.
float after(const char *text, uint count) {
    // Measured with the library's own text metrics, so pointer positions follow the glyph widths
    // instead of assuming a fixed advance.
    return kX + quiver_text_line_length(kSize, QUIVER_T_SPACE, text, count);
}

// A test puts its fields into ui, which every frame runs, and feeds input between frames. Key,
// Type and Shortcut only queue their input, so a Frame has to follow before their effect can be
// checked; Click runs its own frames, and its result can be checked at once.
class TextEdits : public WidgetFrames {
protected:
    void SetUp() override {
        WidgetFrames::SetUp();
        quiver_text_edit_init();
    }
    void TearDown() override {
        // Edit states outlive a test and hold the address of the edited variable, which is a local
        // of the test body. Ending each user's edit keeps the next test from meeting a state that
        // points at a dead local, and releases a number edit's private text.
        for (uint user = 0; user < QUIVER_EDIT_USERS; user++) q_text_edit_end(user);
        WidgetFrames::TearDown();
    }

    // The buffer's address doubles as the widget's id, which is why tests compare state().id with
    // text. The default size of 64 matches the arrays the tests declare and counts the terminating
    // zero.
    boolean line(HInputState *input, char *text, float row = kRowA, uint size = 64) {
        return quiver_text_line_edit(input, text, text, size, kX, row, kLength, kSize, "label",
                                     nullptr, nullptr, kWhite[0], kWhite[1], kWhite[2], kWhite[3],
                                     kYellow[0], kYellow[1], kYellow[2], kYellow[3]);
    }
    // The mouse pressed at x0, moved to x1 a frame later, released a frame later.
    void Drag(float x0, float x1, float y) {
        MouseTo(x0, y);
        MouseButton(true);
        // The press needs a frame of its own at x0: if the pointer moved before it ran, the
        // selection would start at x1.
        Frame();
        MouseTo(x1, y);
        Frame();
        MouseButton(false);
        Frame();
    }
    // A reference to the live state, so a test can also set select_start and select_end directly
    // to make a selection without the pointer.
    QEditState &state(uint user = 0) { return *q_text_edit_state(user); }
    std::string clipboard() { return h_fake().clipboard; }
};

TEST_F(TextEdits, ClickPlacesTheCaretDragSelectsAndCutFillsTheClipboard) {
    char text[64] = "abcdefgh";
    boolean editing = FALSE;
    ui = [&](HInputState *input) { editing = line(input, text); };
    // One frame before any input lets the field register itself, so that the following click has
    // something to hit.
    Frame();
    EXPECT_FALSE(editing);
    Click(left_end(), field_y(kRowA));
    EXPECT_TRUE(editing);
    EXPECT_EQ(state().id, text);
    EXPECT_EQ(state().select_start, 0u);
    EXPECT_EQ(state().select_end, 0u);

    // Press at the left end, drag to the middle of the fourth character.
    Drag(left_end(), (after(text, 3) + after(text, 4)) / 2 - 0.002f, field_y(kRowA));
    // select_start stays where the press landed and select_end follows the pointer. A position
    // goes to the nearest boundary: just left of the fourth character's middle is still nearer to
    // boundary 3 than to 4, so three characters are selected.
    EXPECT_EQ(state().select_start, 0u);
    EXPECT_EQ(state().select_end, 3u);

    Shortcut('X');
    Frame();
    EXPECT_STREQ(text, "defgh");
    EXPECT_EQ(clipboard(), "abc");
    // The cut leaves both ends at the start of the removed range, which is a caret and no longer a
    // selection.
    EXPECT_EQ(state().select_start, 0u);
    EXPECT_EQ(state().select_end, 0u);

    // Paste it back at the end, then Copy a selection made with the keys.
    Key(HATCH_BUTTON_END);
    // End and paste share one frame and are handled in order, so the three characters go after the
    // five of "defgh" and the caret ends at 8.
    Shortcut('V');
    Frame();
    EXPECT_STREQ(text, "defghabc");
    EXPECT_EQ(state().select_end, 8u);
    // The range is half open: 1 to 3 in "defghabc" covers the characters at 1 and 2, "ef".
    state().select_start = 1;
    state().select_end = 3;
    Shortcut('C');
    Frame();
    EXPECT_EQ(clipboard(), "ef");
    EXPECT_STREQ(text, "defghabc");
}

TEST_F(TextEdits, RightAfterARightToLeftSelectionGoesOnePastItsRightEnd) {
    char text[64] = "abcdefgh";
    ui = [&](HInputState *input) { line(input, text); };
    Frame();
    Drag((after(text, 5) + after(text, 6)) / 2 - 0.002f,
         (after(text, 2) + after(text, 3)) / 2 - 0.002f, field_y(kRowA));
    // The ends are not sorted: a leftward drag leaves select_start at 5 and select_end at 2. Code
    // that reads a selection has to take the smaller and larger of the two itself.
    ASSERT_EQ(state().select_start, 5u);
    ASSERT_EQ(state().select_end, 2u);
    Key(HATCH_BUTTON_RIGHT);
    Frame();
    // One past the larger end, 5 + 1, and not one past select_end, which would give 3. Both ends
    // move together, so the selection is gone.
    EXPECT_EQ(state().select_start, 6u);
    EXPECT_EQ(state().select_end, 6u);
    // Left from a selection goes one before its left end; Home and End jump.
    state().select_start = 4;
    // The selection now runs from 4 to 6, so Left lands on 4 - 1 = 3.
    Key(HATCH_BUTTON_LEFT);
    Frame();
    EXPECT_EQ(state().select_end, 3u);
    Key(HATCH_BUTTON_END);
    Frame();
    EXPECT_EQ(state().select_end, 8u);
    Key(HATCH_BUTTON_RIGHT);  // nothing follows
    Frame();
    EXPECT_EQ(state().select_end, 8u);
    Key(HATCH_BUTTON_HOME);
    Key(HATCH_BUTTON_LEFT);  // nothing before
    Frame();
    EXPECT_EQ(state().select_end, 0u);
}

TEST_F(TextEdits, TypingEditsTheCallersBufferAndReturnEndsEditing) {
    char text[64] = "";
    boolean editing = FALSE;
    ui = [&](HInputState *input) { editing = line(input, text); };
    Frame();
    Click(left_end(), field_y(kRowA));
    Type("hello");
    Frame();
    EXPECT_STREQ(text, "hello");
    EXPECT_TRUE(quiver_text_edit_busy(0));  // the keyboard's keys are the field's
    // Three keys in one frame are applied one after another: Back turns "hello" into "hell", Home
    // moves the caret to 0, and Delete takes the "h", leaving "ell".
    Key(HATCH_BUTTON_BACK);
    Key(HATCH_BUTTON_HOME);
    Key(HATCH_BUTTON_DELETE);
    Frame();
    EXPECT_STREQ(text, "ell");
    Key(HATCH_BUTTON_RETURN);
    Type("zz");  // after Return, in the same frame: nobody edits, nothing typed
    Frame();
    EXPECT_FALSE(editing);
    EXPECT_EQ(state().id, nullptr);
    EXPECT_FALSE(quiver_text_edit_busy(0));
    EXPECT_STREQ(text, "ell");
}

TEST_F(TextEdits, TypingIntoAFullBufferChangesNothingAndBackAtZeroNeither) {
    char text[64];
    // 63 characters and the terminator fill all 64 bytes, so even one more character would have no
    // room.
    std::memset(text, 'x', 63);
    text[63] = 0;
    ui = [&](HInputState *input) { line(input, text); };
    Frame();
    Click(left_end(), field_y(kRowA));
    Key(HATCH_BUTTON_END);
    Type("abc");
    Frame();
    EXPECT_EQ(std::string(text), std::string(63, 'x'));
    EXPECT_EQ(state().select_end, 63u);
    Key(HATCH_BUTTON_HOME);
    Key(HATCH_BUTTON_BACK);
    Frame();
    EXPECT_EQ(std::string(text), std::string(63, 'x'));
    EXPECT_EQ(state().select_end, 0u);
}

TEST_F(TextEdits, LongTextScrollsOneCharacterPerFrameTowardsTheCaret) {
    char text[64] = "0123456789abcdefghijklmnopqrstuvwxyz";
    const float short_field = 0.3f;
    ui = [&](HInputState *input) {
        quiver_text_line_edit(input, text, text, 64, kX, kRowA, short_field, kSize, "", nullptr,
                              nullptr, 1, 1, 1, 1, 1, 1, 0, 1);
    };
    Frame();
    Click(left_end(), field_y(kRowA));
    // How many characters fit when the text is shown from its start. The text has 36 characters,
    // and the two bounds below make sure that the field shows some of it but far from all.
    uint visible = quiver_text_line_hit(text, kSize, QUIVER_T_SPACE, short_field);
    ASSERT_GT(visible, 3u);
    ASSERT_LT(visible, 20u);
    Key(HATCH_BUTTON_END);
    uint frames = 0;
    // Each frame may advance scroll by exactly one, so expected counts up with the frames. The
    // limit of 100 stops the loop if scrolling stalls, and the check after it tells that case from
    // a normal finish.
    for (uint expected = 1; state().scroll + visible < 36 && frames < 100; expected++, frames++) {
        Frame();
        EXPECT_EQ(state().scroll, expected);
    }
    EXPECT_LT(frames, 100u);
    uint settled = state().scroll;
    Frame(3);
    EXPECT_LE(settled, state().scroll);
    // Glyph widths differ, so the number that fits at the end of the text can differ from visible,
    // which was measured at its start. One further step is therefore allowed.
    EXPECT_GE(settled + 1, state().scroll);  // the caret is in view: at most the last step
    Key(HATCH_BUTTON_HOME);
    uint before = state().scroll;
    Frame();
    // With fewer than 20 characters visible, scroll has reached at least 17 here, so subtracting 1
    // and then 2 cannot wrap the unsigned value.
    EXPECT_EQ(state().scroll, before - 1);
    Frame();
    EXPECT_EQ(state().scroll, before - 2);
}

TEST_F(TextEdits, PastingDigitsAndLettersIntoAnEmptyIntEditStoresMinus123OnReturn) {
    int32_t value = 0;
    boolean result = FALSE;
    ui = [&](HInputState *input) {
        result = quiver_text_int_edit(input, &value, &value, kX, kRowA, kLength, kSize, nullptr,
                                      nullptr, 1, 1, 1, 1, 1, 1, 0, 1);
    };
    Frame();
    Click(left_end(), field_y(kRowA));
    ASSERT_TRUE(result);
    ASSERT_NE(state().text, nullptr);
    EXPECT_STREQ(state().text, "0");
    Key(HATCH_BUTTON_END);
    // The edit opened showing "0"; deleting it first means the pasted text is all that the field
    // holds.
    Key(HATCH_BUTTON_BACK);
    ClipboardPut("1a2-3");
    Shortcut('V');
    Frame();
    // Of "1a2-3" the letter is dropped, the digits keep their order, and the minus moves to the
    // front although it was pasted before the 3.
    EXPECT_STREQ(state().text, "-123");
    EXPECT_EQ(value, 0);  // stored only on Return
    // Return stores and the pass reports it; the frame's other passes no longer edit.
    h_fake_key(hatch_buttons[HATCH_BUTTON_RETURN].code, true);
    // result is overwritten by each pass, so after the frame it holds only the last one's answer.
    // This flag keeps what the event pass returned at the moment the value was stored.
    bool stored = false;
    ui = [&](HInputState *input) {
        result = quiver_text_int_edit(input, &value, &value, kX, kRowA, kLength, kSize, nullptr,
                                      nullptr, 1, 1, 1, 1, 1, 1, 0, 1);
        if (input->mode == HAM_EVENT && result && value == -123) stored = true;
    };
    Frame();
    EXPECT_TRUE(stored);
    EXPECT_EQ(value, -123);
    EXPECT_FALSE(result);
    EXPECT_EQ(state().id, nullptr);
    EXPECT_EQ(state().text, nullptr);
}

TEST_F(TextEdits, AClickOnTheNumberBeingEditedKeepsWhatWasTyped) {
    int32_t value = 7;
    ui = [&](HInputState *input) {
        quiver_text_int_edit(input, &value, &value, kX, kRowA, kLength, kSize, nullptr, nullptr, 1,
                             1, 1, 1, 1, 1, 0, 1);
    };
    Frame();
    Click(left_end(), field_y(kRowA));
    ASSERT_NE(state().text, nullptr);
    ClipboardPut("42");
    Shortcut('V');
    Frame();
    // The click put the caret before the "7", so "42" is inserted in front of it. A restarted edit
    // would show "7" again, the stored value, which is how the next check can tell the two apart.
    ASSERT_STREQ(state().text, "427");
    // already editing this id: the click moves the caret and starts nothing anew
    Click(left_end(), field_y(kRowA));
    ASSERT_NE(state().text, nullptr);
    EXPECT_STREQ(state().text, "427");
    EXPECT_EQ(value, 7);
}

TEST_F(TextEdits, FloatEditShowsTrimmedValuesAndMovesThePoint) {
    float value = 1.5f;
    uint other = 7;
    ui = [&](HInputState *input) {
        quiver_text_float_edit(input, &value, &value, kX, kRowA, kLength, kSize, nullptr, nullptr,
                               1, 1, 1, 1, 1, 1, 0, 1);
        quiver_text_uint_edit(input, &other, &other, kX, kRowB, kLength, kSize, nullptr, nullptr, 1,
                              1, 1, 1, 1, 1, 0, 1);
    };
    Frame();
    Click(left_end(), field_y(kRowA));
    EXPECT_STREQ(state().text, "1.5");
    Key(HATCH_BUTTON_END);
    Type(".");
    Frame();
    // A number has one point: typing another at the end removes the one between 1 and 5 and puts
    // it at the caret, so "1.5" becomes "15." and parses as 15.
    EXPECT_STREQ(state().text, "15.");
    Key(HATCH_BUTTON_RETURN);
    Frame();
    EXPECT_FLOAT_EQ(value, 15);
    value = 2;
    Click(left_end(), field_y(kRowA));
    // Trailing zeros are trimmed, but one digit stays after the point.
    EXPECT_STREQ(state().text, "2.0");
    // The uint edit takes digits only.
    Click(left_end(), field_y(kRowB));
    EXPECT_EQ(state().id, &other);
    // The caret is before the "7" and only the 9 is accepted, which makes "97".
    Type("-+.a9");
    Key(HATCH_BUTTON_RETURN);
    Frame();
    EXPECT_EQ(other, 97u);
}

TEST_F(TextEdits, TwoUsersEditTwoFieldsAtOnceWithTheirOwnCarets) {
    char a[64] = "", b[64] = "";
    boolean editing_a = FALSE, editing_b = FALSE;
    ui = [&](HInputState *input) {
        editing_a = line(input, a, kRowA);
        editing_b = line(input, b, kRowB);
    };
    Frame();
    uint user = hatch_plugin_user_allocate();
    uint pointer = hatch_plugin_pointer_allocate(user, 1, left_end(), field_y(kRowB), "second");
    ASSERT_NE(pointer, uint(-1));
    const boolean down = TRUE, up = FALSE;
    MouseTo(left_end(), field_y(kRowA));
    MouseButton(true);
    // Both presses fall in the same frame, so neither user's click may take the editing away from
    // the other.
    hatch_plugin_pointer_set(pointer, left_end(), field_y(kRowB), &down);
    Frame();
    MouseButton(false);
    hatch_plugin_pointer_set(pointer, left_end(), field_y(kRowB), &up);
    Frame();
    ASSERT_TRUE(editing_a);
    ASSERT_TRUE(editing_b);
    EXPECT_EQ(state(0).id, a);
    EXPECT_EQ(state(user).id, b);

    Type("ab");  // the keyboard is user 0
    // A character travels in the last argument with uint(-1) in place of a button code; the Back
    // key sent further down does the reverse.
    for (char c : std::string("xyz")) hatch_plugin_button_set(user, uint(-1), TRUE, uint8_t(c));
    Frame();
    EXPECT_STREQ(a, "ab");
    EXPECT_STREQ(b, "xyz");
    EXPECT_EQ(state(0).select_end, 2u);
    EXPECT_EQ(state(user).select_end, 3u);

    // Keys of a user who edits nothing do nothing.
    uint idle = hatch_plugin_user_allocate();
    hatch_plugin_button_set(idle, uint(-1), TRUE, 'q');
    hatch_plugin_button_set(idle, hatch_buttons[HATCH_BUTTON_BACK].code, TRUE, uint(-1));
    Frame();
    EXPECT_STREQ(a, "ab");
    EXPECT_STREQ(b, "xyz");
}

TEST_F(TextEdits, UsersFrom256OnCannotEdit) {
    char text[64] = "abc";
    boolean editing = FALSE;
    ui = [&](HInputState *input) { editing = line(input, text); };
    Frame();
    // Users are allocated until the id reaches QUIVER_EDIT_USERS, which lies beyond the ids that
    // have an edit state.
    uint user = 0;
    while (user < QUIVER_EDIT_USERS) user = hatch_plugin_user_allocate();
    uint pointer = hatch_plugin_pointer_allocate(user, 1, left_end(), field_y(kRowA), "far");
    ASSERT_NE(pointer, uint(-1));
    const boolean down = TRUE;
    hatch_plugin_pointer_set(pointer, left_end(), field_y(kRowA), &down);
    Frame(2);
    EXPECT_FALSE(editing);
    hatch_plugin_button_set(user, uint(-1), TRUE, 'q');
    Frame();
    EXPECT_STREQ(text, "abc");
    // The query itself has to accept such an id and answer no.
    EXPECT_FALSE(quiver_text_edit_busy(user));
}

TEST_F(TextEdits, PasswordEditsTheBufferAndKeepsItOffTheClipboard) {
    char secret[64] = "";
    ui = [&](HInputState *input) {
        quiver_text_password_edit(input, secret, kX, kRowA, kLength, kSize, secret, 64, "", nullptr,
                                  nullptr, 1, 1, 1, 1, 1, 1, 0, 1);
    };
    Frame();
    Click(left_end(), field_y(kRowA));
    Type("hunter2");
    Frame();
    EXPECT_STREQ(secret, "hunter2");
    ClipboardPut("before");
    // The caret stands at 7 after typing, so this selects the whole password. Without a selection,
    // Copy and Cut would have nothing to take and the checks would prove nothing.
    state().select_start = 0;
    Shortcut('C');
    Shortcut('X');
    Frame();
    EXPECT_EQ(clipboard(), "before");
    EXPECT_STREQ(secret, "hunter2");
    // The caret by pointer counts stars, which have one width.
    const char *stars = "*******";
    // Seven stars stand for the seven characters typed; a click just right of the third star's end
    // gives caret 3, whatever the widths of the letters beneath.
    Click(after(stars, 3) + 0.002f, field_y(kRowA));
    EXPECT_EQ(state().select_end, 3u);
}

TEST_F(TextEdits, ANumberEditsPrivateTextIsReleasedOnEveryPathItsStateEnds) {
    int32_t value = 5;
    double other = 0.5;
    char text[64] = "";
    // Two number edits, which hold private text while edited, and a line edit, which works in the
    // caller's buffer and so leaves state().text null.
    ui = [&](HInputState *input) {
        quiver_text_int_edit(input, &value, &value, kX, kRowA, kLength, kSize, nullptr, nullptr, 1,
                             1, 1, 1, 1, 1, 0, 1);
        quiver_text_double_edit(input, &other, &other, kX, kRowB, kLength, kSize, nullptr, nullptr,
                                1, 1, 1, 1, 1, 1, 0, 1);
        line(input, text, 0.0f);
    };
    Frame();
    // Replaced by a click into another number edit, then into a text edit.
    Click(left_end(), field_y(kRowA));
    ASSERT_NE(state().text, nullptr);
    Click(left_end(), field_y(kRowB));
    EXPECT_EQ(state().id, &other);
    // The text now belongs to the double edit; the int edit's text had to be freed before the
    // pointer was replaced.
    EXPECT_STREQ(state().text, "0.5");
    Click(left_end(), field_y(0.0f));
    EXPECT_EQ(state().id, text);
    EXPECT_EQ(state().text, nullptr);
    // Cleared by another widget.
    Click(left_end(), field_y(kRowA));
    ASSERT_NE(state().text, nullptr);
    q_text_edit_end(0);
    EXPECT_EQ(state().id, nullptr);
    EXPECT_EQ(state().text, nullptr);
    // Ended by Return.
    Click(left_end(), field_y(kRowA));
    Key(HATCH_BUTTON_RETURN);
    Frame();
    EXPECT_EQ(state().text, nullptr);
    EXPECT_EQ(value, 5);
#ifdef EDIT_LEAK_CHECK
    // The null checks above show only that the pointer was cleared. A text dropped without being
    // freed is found here, and this form of the check returns nonzero for a leak instead of ending
    // the process.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

}  // namespace
