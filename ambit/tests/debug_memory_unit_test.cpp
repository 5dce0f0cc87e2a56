/*
 * Fills the allocation table by hand and runs the guard check over it. The fixture lays a 16-byte
 * block and its guard in one buffer and points record 0 at it, and the tests then alter single
 * bytes. Damage ends the process, so that case runs as a death test.
 */
#include "ambit.h"
#include "../src/debug_memory_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// One tracked 16-byte allocation with its guard, as a tracking allocator would make it.
class TrackedAllocation : public testing::Test {
protected:
    void SetUp() override {
        std::memset(block_, 0, sizeof block_);
        std::memset(block_ + kSize, ambit_debug::kGuardByte, ambit_debug::kGuardSize);
        allocation_ = {block_, kSize};
        ambit_debug::Record &record = ambit_debug::table().records[0];
        record.line = 42;
        std::strcpy(record.file, "site.cpp");
        record.allocations = &allocation_;
        record.allocation_count = 1;
        ambit_debug::table().record_count = 1;
    }
    // The table outlives the fixture, and record 0 points into it. Resetting the count keeps a
    // later check from following that pointer.
    void TearDown() override { ambit_debug::table().record_count = 0; }

    static constexpr size_t kSize = 16;
    unsigned char block_[kSize + ambit_debug::kGuardSize];
    ambit_debug::Allocation allocation_;
};

}  // namespace

TEST(DebugMemory, EmptyTableFindsNothingAndPrintsNothing) {
    CaptureStdout();
    EXPECT_FALSE(ambit_debug_memory_check());
    EXPECT_EQ(GetCapturedStdout(), "");
}

TEST_F(TrackedAllocation, IntactGuardPasses) {
    block_[kSize - 1] = 0xff;  // writing inside the allocation is fine
    CaptureStdout();
    EXPECT_FALSE(ambit_debug_memory_check());
    EXPECT_EQ(GetCapturedStdout(), "");
}

TEST_F(TrackedAllocation, OvershootIntoFirstOrLastGuardByteEndsTheProcess) {
    // Offsets 0 and 31 are block bytes 16 and 47, the two ends of the range the check must cover.
    for (size_t offset : {size_t{0}, ambit_debug::kGuardSize - 1}) {
        SCOPED_TRACE(offset);
        block_[kSize + offset] = 0;
        // The statement runs in a child process, so neither the redirected output nor the exit
        // reaches the test process.
        EXPECT_EXIT(
            {
                dup2(STDERR_FILENO, STDOUT_FILENO);  // the death test reads standard error
                ambit_debug_memory_check();
            },
            testing::ExitedWithCode(1), "MEM ERROR: Overshoot at line 42 in file site.cpp\n");
        // Without this the second round would still stop at the first guard byte and prove nothing
        // about the last.
        block_[kSize + offset] = ambit_debug::kGuardByte;
    }
}
