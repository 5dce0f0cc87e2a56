// Slot rules of pointers and axes: reuse of the lowest free slot, counts up
// to the highest slot in use, capacity limits and out-of-range operations.
#include "core_fixture.h"

#include <cstring>

// Drives the plugin calls for pointers and axes directly and reads the resulting slots back from
// the shared input state. Start() leaves the mouse in pointer slot 0, so plugin pointers are
// numbered from 1, while axes begin at 0. Allocation returns the slot number that the later set
// and free calls take. The pointer count comes down while a frame runs, so tests that watch it
// fall also call Frame(); the axis count drops within the free call itself.
TEST_F(CoreTest, StartUpMakesTheMouseSlotZero) {
    Start();
    ASSERT_EQ(input()->pointer_count, 1u);
    EXPECT_STREQ(mouse().name, "mouse");
    EXPECT_EQ(mouse().user_id, 0u);
    EXPECT_EQ(mouse().button_count, 3u);
    // Unused slots start cleared with one button.
    const HPointer &unused = input()->pointers[200];
    EXPECT_EQ(unused.button_count, 1u);
    EXPECT_STREQ(unused.name, "");
    EXPECT_FALSE(unused.button[0]);
}

TEST_F(CoreTest, PointerAllocationReusesTheLowestFreeSlot) {
    Start();
    for (uint expected = 1; expected < 6; expected++)
        EXPECT_EQ(hatch_plugin_pointer_allocate(2, 2, 0.0f, 0.0f, "p"), expected);
    // Slots 4 and 5 are still in use above this one, so the count stays at 6 and slot 3 becomes a
    // gap.
    hatch_plugin_pointer_free(3);
    EXPECT_EQ(input()->pointer_count, 6u);
    uint slot = hatch_plugin_pointer_allocate(4, 20, 0.3f, -0.2f,
                                              "a name longer than thirty-one characters");
    EXPECT_EQ(slot, 3u);
    const HPointer &p = input()->pointers[3];
    EXPECT_EQ(p.user_id, 4u);
    EXPECT_EQ(p.button_count, 16u);  // at most 16 are tracked
    EXPECT_EQ(strlen(p.name), 31u);
    // Allocation stores the negated start position as the delta, so x = 0.3 gives -0.3. The click
    // position is filled in for the tracked buttons up to index 15.
    EXPECT_FLOAT_EQ(p.delta_pointer_x, -0.3f);
    EXPECT_FLOAT_EQ(p.click_pointer_y[15], -0.2f);
    EXPECT_EQ(hatch_plugin_pointer_allocate(2, 1, 0.0f, 0.0f, "p"), 6u);
}

TEST_F(CoreTest, FreedPointerStaysCountedUntilItsButtonWasUpForAFrame) {
    Start();
    uint slot = hatch_plugin_pointer_allocate(2, 2, 0.0f, 0.0f, "stylus");
    const boolean held[2] = {TRUE, FALSE}, up[2] = {FALSE, FALSE};
    hatch_plugin_pointer_set(slot, 0.1f, 0.1f, held);
    ASSERT_TRUE(Frame());
    hatch_plugin_pointer_free(slot);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(input()->pointer_count, 2u);
    EXPECT_EQ(hatch_plugin_pointer_allocate(3, 1, 0.0f, 0.0f, "other"), 2u);  // slot 1 not free yet
    hatch_plugin_pointer_free(2);
    // A set call still reaches the freed slot. It is needed here because the held button is what
    // keeps slot 1 from being handed out again.
    hatch_plugin_pointer_set(slot, 0.1f, 0.1f, up);
    ASSERT_TRUE(Frame());  // released in this frame: last_button still held
    EXPECT_EQ(input()->pointer_count, 2u);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(input()->pointer_count, 1u);
}

TEST_F(CoreTest, LowerFreePointerSlotsStayCountedAndAreReused) {
    Start();
    hatch_plugin_pointer_allocate(2, 1, 0.0f, 0.0f, "a");
    hatch_plugin_pointer_allocate(2, 1, 0.0f, 0.0f, "b");
    hatch_plugin_pointer_free(1);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(input()->pointer_count, 3u);
    EXPECT_EQ(hatch_plugin_pointer_allocate(2, 1, 0.0f, 0.0f, "c"), 1u);
}

TEST_F(CoreTest, PointerSlotsRunOutAtTwoHundredFiftySix) {
    Start();
    // The mouse already holds slot 0, so 255 allocations fill slots 1 to 255.
    for (uint i = 1; i < 256; i++)
        ASSERT_EQ(hatch_plugin_pointer_allocate(2, 1, 0.0f, 0.0f, "p"), i);
    EXPECT_EQ(hatch_plugin_pointer_allocate(2, 1, 0.0f, 0.0f, "p"), (uint)-1);
    EXPECT_EQ(input()->pointer_count, 256u);
    // A touch press without a slot is ignored.
    h_fake_touch({{100, 100, 5, H_TOUCHEVENTF_DOWN}});
    ASSERT_TRUE(Frame());
    EXPECT_EQ(input()->pointer_count, 256u);
}

TEST_F(CoreTest, PointerOperationsOutOfRangeDoNothing) {
    Start();
    HPointer before[256];
    memcpy(before, input()->pointers, sizeof(before));
    const boolean buttons[16] = {TRUE, TRUE};
    // 256 is the first index past the array, and (uint)-1 is what a failed allocation returns, so
    // passing that result on must change nothing.
    for (uint slot : {256u, 1000u, (uint)-1}) {
        hatch_plugin_pointer_set(slot, 0.5f, 0.5f, buttons);
        hatch_plugin_pointer_free(slot);
    }
    EXPECT_EQ(memcmp(before, input()->pointers, sizeof(before)), 0);
    EXPECT_STREQ(mouse().name, "mouse");
}

TEST_F(CoreTest, PointerSetCopiesOnlyThePointersButtons) {
    Start();
    uint slot = hatch_plugin_pointer_allocate(2, 2, 0.0f, 0.0f, "two");
    // Four buttons are down but the pointer was allocated with two, so index 2 must stay up.
    const boolean buttons[16] = {TRUE, TRUE, TRUE, TRUE};
    hatch_plugin_pointer_set(slot, 0.25f, -0.5f, buttons);
    const HPointer &p = input()->pointers[slot];
    EXPECT_FLOAT_EQ(p.pointer_x, 0.25f);
    EXPECT_FLOAT_EQ(p.pointer_y, -0.5f);
    EXPECT_TRUE(p.button[0] && p.button[1]);
    EXPECT_FALSE(p.button[2]);
}

TEST_F(CoreTest, AxisSlotsAreReusedAndTheCountFollowsTheHighest) {
    Start();
    EXPECT_EQ(input()->axis_count, 0u);
    // The axis array does not exist until the first allocation, so readers must go by axis_count
    // before touching it.
    EXPECT_EQ(input()->axes, nullptr);
    for (uint expected = 0; expected < 5; expected++)
        EXPECT_EQ(hatch_plugin_axis_allocate(2, "stick", 1, 2), expected);
    hatch_plugin_axis_free(1);
    hatch_plugin_axis_free(2);
    EXPECT_EQ(input()->axis_count, 5u);  // a lower slot: count unchanged
    // Slots 1 and 2 are both empty and the lower one is taken, which leaves slot 2 as a gap for
    // the count check below.
    EXPECT_EQ(hatch_plugin_axis_allocate(3, "trigger", 7, 1), 1u);
    const HAxis &axis = input()->axes[1];
    EXPECT_EQ(axis.user_id, 3u);
    EXPECT_EQ(axis.type, 7u);
    EXPECT_EQ(axis.dimensions, 1u);
    EXPECT_STREQ(axis.name, "trigger");
    hatch_plugin_axis_free(3);
    // Only slots 0 and 1 remain in use, so the count goes from 5 straight to 2.
    hatch_plugin_axis_free(4);  // the highest: the count drops past the empty slots below
    EXPECT_EQ(input()->axis_count, 2u);
    hatch_plugin_axis_free(0);
    hatch_plugin_axis_free(1);
    EXPECT_EQ(input()->axis_count, 0u);
}

TEST_F(CoreTest, AxesGrowBeyondSixteenKeepingTheirValues) {
    Start();
    for (uint i = 0; i < 40; i++) {
        ASSERT_EQ(hatch_plugin_axis_allocate(2, "axis", 0, 3), i);
        hatch_plugin_axis_set(i, (float)i, 1.0f, 2.0f);
    }
    EXPECT_EQ(input()->axis_count, 40u);
    // Values were written while the array was still growing, so this shows that growth carries
    // them over.
    for (uint i = 0; i < 40; i++) EXPECT_FLOAT_EQ(input()->axes[i].axis[0], (float)i);
    EXPECT_FLOAT_EQ(input()->axes[39].axis[2], 2.0f);
    // New slots start at zero.
    hatch_plugin_axis_free(39);
    // Slot 39 last held 39.0, so reading zero afterwards proves that allocation clears the old
    // value.
    EXPECT_EQ(hatch_plugin_axis_allocate(2, "again", 0, 3), 39u);
    EXPECT_FLOAT_EQ(input()->axes[39].axis[0], 0.0f);
}

TEST_F(CoreTest, AxisOperationsOutOfRangeDoNothing) {
    Start();
    hatch_plugin_axis_allocate(2, "only", 0, 1);
    // Slot 1 is just past the single axis in use.
    hatch_plugin_axis_set(1, 5.0f, 5.0f, 5.0f);
    hatch_plugin_axis_set((uint)-1, 5.0f, 5.0f, 5.0f);
    hatch_plugin_axis_free(1);
    hatch_plugin_axis_free(300);
    EXPECT_EQ(input()->axis_count, 1u);
    EXPECT_STREQ(input()->axes[0].name, "only");
    EXPECT_FLOAT_EQ(input()->axes[0].axis[0], 0.0f);
}
