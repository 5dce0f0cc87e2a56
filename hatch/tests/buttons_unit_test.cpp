// The button table, the queries on this frame's events, button allocation
// by plug-ins and users.
#include "core_fixture.h"

#include <cstring>
#include <string>

// Keys up to F24 carry key codes below 0x10000; from "Volume down" on, the code is 0x10000 plus
// the entry's index. The last case, 0x10000 + 393, fixes the free range at 138 to 393, which is
// 256 entries.
TEST_F(CoreTest, ButtonTableHasTheNamesAndCodesOfEveryRange) {
    Start();
    struct Case {
        uint index;
        const char *name;
        uint code;
    };
    const Case cases[] = {
        {HATCH_BUTTON_CANCEL, "Cancel", 3},
        {HATCH_BUTTON_BACK, "Back", 8},
        {HATCH_BUTTON_RETURN, "Return", 13},
        {HATCH_BUTTON_ESCAPE, "Escape", 27},
        {HATCH_BUTTON_DELETE, "Delete", 46},
        {HATCH_BUTTON_UNNAMED, "Unnamed", 8},
        {HATCH_BUTTON_HELP, "Help", 47},
        {HATCH_BUTTON_0, "0", 48},
        {HATCH_BUTTON_9, "9", 57},
        {HATCH_BUTTON_A, "A", 65},
        {HATCH_BUTTON_Z, "Z", 90},
        {HATCH_BUTTON_NUM_PAD_0, "Num Pad 0", 96},
        {HATCH_BUTTON_NUM_PAD_9, "Num Pad 9", 105},
        {HATCH_BUTTON_MULTIPLY, "Multiply", 106},
        {HATCH_BUTTON_SUBTRACT, "Subtract", 109},
        {HATCH_BUTTON_DIVIDE, "Divide", 111},
        {HATCH_BUTTON_F1, "F1", 112},
        {HATCH_BUTTON_F24, "F24", 135},
        {HATCH_BUTTON_VOLUME_DOWN, "Volume down", 0x10000 + 102},
        {HATCH_BUTTON_PLAY_PAUSE, "Play/Pause", 0x10000 + 107},
        {HATCH_BUTTON_FACE_W, "Face W", 0x10000 + 115},
        {HATCH_BUTTON_UNDO, "Undo", 0x10000 + 118},
        {HATCH_BUTTON_PASTE, "Paste", 0x10000 + 122},
        {HATCH_BUTTON_SHOLDER_RIGHT_4, "Sholder Right 4", 0x10000 + 131},
        {HATCH_BUTTON_SCROLL_UP, "Scroll up", 0x10000 + 132},
        {HATCH_BUTTON_INVENTORY_PREVIUS, "Inventory Previus", 0x10000 + 137},
        {HATCH_BUTTON_FIRST_FREE, "Unnamed", 0x10000 + 138},
        {HATCH_BUTTON_COUNT - 1, "Unnamed", 0x10000 + 393},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_STREQ(hatch_buttons[c.index].name, c.name);
        EXPECT_EQ(hatch_buttons[c.index].code, c.code);
    }
    // Index and code are different things: Return is entry 4 but has code 13.
    EXPECT_EQ(HATCH_BUTTON_RETURN, 4);
    EXPECT_EQ(HATCH_BUTTON_SCROLL_UP, 132);
    // Every code but Backspace's is unique.
    for (uint i = 0; i < HATCH_BUTTON_COUNT; i++) {
        // Each pair is compared once with i below j, so the permitted pair also requires Back to
        // stand before Unnamed in the table.
        for (uint j = i + 1; j < HATCH_BUTTON_COUNT; j++) {
            if (hatch_buttons[i].code == hatch_buttons[j].code) {
                EXPECT_TRUE(i == HATCH_BUTTON_BACK && j == HATCH_BUTTON_UNNAMED) << i << " " << j;
            }
        }
    }
}

// The size includes the terminator: 3 leaves room for "Sc", 1 for an empty string. With size 0 the
// code is still reported as found.
TEST_F(CoreTest, ButtonNameLookupByCode) {
    Start();
    struct Case {
        uint code;
        uint buffer_size;
        boolean found;
        const char *name;
    };
    const Case cases[] = {
        {8, 32, TRUE, "Back"},  // first of the two entries with code 8
        {65, 32, TRUE, "A"},
        {0x10000 + 132, 32, TRUE, "Scroll up"},
        {0x10000 + 132, 3, TRUE, "Sc"},
        {0x10000 + 132, 1, TRUE, ""},
        {0x10000 + 200, 32, TRUE, "Unnamed"},
        {0x10000 + 26, 32, FALSE, "untouched"},  // entry 26 answers 8 instead
        {999, 32, FALSE, "untouched"},
        {65, 0, TRUE, "untouched"},  // no room at all: nothing written
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " size " << c.buffer_size);
        char buffer[40];
        // The marker shows whether the call wrote at all, which the not-found and zero-size cases
        // must not do.
        strcpy(buffer, "untouched");
        EXPECT_EQ(hatch_button_get_name(5, c.code, buffer, c.buffer_size), c.found);
        EXPECT_STREQ(buffer, c.name);
    }
}

// User (uint)-1 matches the events of every user. 'C' has only a release event, so asking for it
// gives FALSE even for user 3, who sent it.
TEST_F(CoreTest, ButtonGetMatchesPressesOfTheUser) {
    Start();
    hatch_plugin_button_set(0, 'A', TRUE, 0);
    hatch_plugin_button_set(3, 'B', TRUE, 0);
    hatch_plugin_button_set(3, 'C', FALSE, 0);
    struct Case {
        uint user;
        uint code;
        boolean expected;
    };
    const Case cases[] = {
        {(uint)-1, 'A', TRUE}, {0, 'A', TRUE},  {3, 'A', FALSE}, {(uint)-1, 'B', TRUE},
        {3, 'B', TRUE},        {4, 'B', FALSE}, {3, 'C', FALSE}, {(uint)-1, 'D', FALSE},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hatch_button_get(c.user, c.code), c.expected) << c.user << " " << c.code;
}

// In the event pass, last takes the value press had before the call, and press then follows the
// user's newest event for the code. Both variables are therefore carried through the whole test on
// purpose.
TEST_F(CoreTest, ButtonUpDownFollowsTheEventsOnlyInTheEventPass) {
    Start();
    boolean press = FALSE, last = FALSE;
    input()->mode = HAM_EVENT;
    hatch_plugin_button_set(0, 'A', TRUE, 0);
    hatch_button_get_up_down((uint)-1, &press, &last, 'A');
    EXPECT_TRUE(press);
    EXPECT_FALSE(last);
    // Outside the event pass both stay.
    for (HActionMode mode : {HAM_DRAW, HAM_MAIN}) {
        input()->mode = mode;
        // These releases, one per mode, do enter the event list; they show their effect only at
        // the next call in the event pass.
        hatch_plugin_button_set(0, 'A', FALSE, 0);
        hatch_button_get_up_down((uint)-1, &press, &last, 'A');
        EXPECT_TRUE(press);
        EXPECT_FALSE(last);
    }
    // Press and release in one frame: the last event wins, hatch_button_get still sees the press.
    input()->mode = HAM_EVENT;
    // The list now holds one press and two releases of 'A', so press turns FALSE and last becomes
    // the earlier TRUE.
    hatch_button_get_up_down(0, &press, &last, 'A');
    EXPECT_FALSE(press);
    EXPECT_TRUE(last);
    EXPECT_TRUE(hatch_button_get(0, 'A'));
    // Another user's events leave the state alone.
    input()->button_event_count = 0;
    // With the count at 0 the older events are gone and only user 7's press is left. For user 0
    // press stays FALSE, and last takes over that FALSE.
    hatch_plugin_button_set(7, 'A', TRUE, 0);
    hatch_button_get_up_down(0, &press, &last, 'A');
    EXPECT_FALSE(press);
    EXPECT_FALSE(last);
}

TEST_F(CoreTest, PluginButtonsTakeFreeEntriesUntilAllAreGone) {
    Start();
    // Return is not a free entry, so its own code comes back and the given name is ignored.
    EXPECT_EQ(hatch_plugin_button_allocate(HATCH_BUTTON_RETURN, "ignored"), 13u);
    EXPECT_STREQ(hatch_buttons[HATCH_BUTTON_RETURN].name, "Return");
    // The table keeps the pointers, so the strings live in an array that lasts for the whole test.
    std::string names[256];
    for (uint i = 0; i < 256; i++) {
        names[i] = "pad " + std::to_string(i);
        // The index only asks for some free entry: although + 5 is passed each time, the entries
        // are handed out from the first free one upwards.
        EXPECT_EQ(hatch_plugin_button_allocate(HATCH_BUTTON_FIRST_FREE + 5, names[i].c_str()),
                  0x10000u + HATCH_BUTTON_FIRST_FREE + i);
    }
    EXPECT_EQ(hatch_buttons[HATCH_BUTTON_FIRST_FREE + 3].name,
              names[3].c_str());  // kept, not copied
    EXPECT_EQ(hatch_plugin_button_allocate(HATCH_BUTTON_FIRST_FREE, "one more"), (uint)-1);

    uint freed = 0x10000 + HATCH_BUTTON_FIRST_FREE + 40;
    hatch_plugin_button_free(freed);
    hatch_plugin_button_free(13);  // a key's code: not a plug-in entry
    EXPECT_STREQ(hatch_buttons[HATCH_BUTTON_RETURN].name, "Return");
    EXPECT_STREQ(hatch_buttons[HATCH_BUTTON_FIRST_FREE + 40].name, "Unnamed");
    // The freed entry is the only one open, so the same code must come back.
    EXPECT_EQ(hatch_plugin_button_allocate(HATCH_BUTTON_FIRST_FREE, "again"), freed);
    // Full again, which also shows that freeing code 13 opened no entry.
    EXPECT_EQ(hatch_plugin_button_allocate(HATCH_BUTTON_FIRST_FREE, "one more"), (uint)-1);
}

// Ids 0 and 1 exist from the start; a new user gets the old count as its id, and the count then
// grows by one.
TEST_F(CoreTest, UsersCountUpFromTwo) {
    Start();
    EXPECT_EQ(input()->user_count, 2u);
    EXPECT_EQ(hatch_plugin_user_allocate(), 2u);
    EXPECT_EQ(hatch_plugin_user_allocate(), 3u);
    EXPECT_EQ(input()->user_count, 4u);
}
