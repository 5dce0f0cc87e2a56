// The core's message ring: order kept across wrap-around and growth, the
// Alt+F4 close put ahead of what waits, and no allocation once made.
#include "h_message_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

HMessage Numbered(uint32_t n) { return HMessage{n, 0, 0, 0}; }

std::vector<uint32_t> Drain(HMessageQueue &queue) {
    std::vector<uint32_t> out;
    while (!queue.empty()) {
        out.push_back(queue.front().message);
        queue.pop_front();
    }
    return out;
}

TEST(MessageQueue, KeepsOrderAcrossWrapAroundAndGrowth) {
    HMessageQueue queue(4);
    // Move the head to the middle so the contents wrap before the ring fills.
    queue.push_back(Numbered(100));
    queue.push_back(Numbered(101));
    queue.pop_front();
    queue.pop_front();
    for (uint32_t n = 1; n <= 4; n++) queue.push_back(Numbered(n));
    EXPECT_EQ(queue.capacity(), 4u);
    queue.push_back(Numbered(5));  // full: doubles, nothing is lost
    queue.push_front(Numbered(0));
    EXPECT_EQ(queue.capacity(), 8u);
    EXPECT_EQ(queue.back().message, 5u);
    EXPECT_EQ(Drain(queue), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(MessageQueue, PushFrontAndPopBackAtTheWrapPoint) {
    HMessageQueue queue(3);
    queue.push_front(Numbered(2));  // head wraps to the last slot
    queue.push_front(Numbered(1));
    queue.push_back(Numbered(3));
    queue.push_back(Numbered(9));  // grows while wrapped
    queue.pop_back();
    EXPECT_EQ(queue.size(), 3u);
    EXPECT_EQ(Drain(queue), (std::vector<uint32_t>{1, 2, 3}));
}

TEST(MessageQueue, SteadyTrafficWithinCapacityNeverGrows) {
    HMessageQueue queue(8);
    for (uint32_t n = 0; n < 10000; n++) {
        queue.push_back(Numbered(n));
        if (n % 3 == 2) {
            EXPECT_EQ(Drain(queue).size(), 3u);
        }
    }
    EXPECT_EQ(queue.capacity(), 8u);
}

}  // namespace
