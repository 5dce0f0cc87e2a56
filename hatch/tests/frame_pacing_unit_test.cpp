// Frames paced to the display on the fake window system, whose swap never
// blocks and whose clock moves only when the test (or the pacing's wait)
// moves it.
#include "core_fixture.h"
#include "environment.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr uint64_t kSecond = 1000000000;  // fake counter frequency
constexpr uint64_t kMs = kSecond / 1000;

std::vector<uint64_t> g_waits;  // counts each wait asked for
uint64_t g_work = 0;            // how long each draw pass takes

void Wait(uint64_t counts) {
    g_waits.push_back(counts);
    h_fake().counter += counts;
}

void Work(HInputState *input, void *) {
    if (input->mode == HAM_DRAW) h_fake().counter += g_work;
}

class Pacing : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        h_frame_pacing_sleep_set(Wait);
        g_waits.clear();
        g_work = 0;
    }
    void TearDown() override {
        test_env_unset("HATCH_FRAME_PACING");
        CoreTest::TearDown();
    }
    void StartPaced(double rate) {
        h_fake().refresh_rate = rate;
        Start();
        hatch_action_func_set(Work, nullptr);
    }
};

// Each frame is followed by the rest of one refresh period: the reported
// rate where it is plausible, 60 Hz where the window system cannot tell or
// reports nonsense. A frame longer than the period waits for nothing.
TEST_F(Pacing, FramesShorterThanTheRefreshPeriodWaitOutTheRest) {
    struct Case {
        double rate;
        uint64_t work, wait;
    };
    const Case cases[] = {
        {50, 5 * kMs, 15 * kMs},
        {50, 0, 20 * kMs},
        {144, 2 * kMs, kSecond / 144 - 2 * kMs},
        {0, 4 * kMs, kSecond / 60 - 4 * kMs},
        {100000, 4 * kMs, kSecond / 60 - 4 * kMs},
        {-3, 1 * kMs, kSecond / 60 - 1 * kMs},
        {50, 25 * kMs, 0},
        {50, 20 * kMs, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " work " << c.work);
        g_waits.clear();
        StartPaced(c.rate);
        g_work = c.work;
        ASSERT_TRUE(Frame());  // the first frame has no previous one to be paced against
        EXPECT_TRUE(g_waits.empty());
        for (int f = 0; f < 3; f++) ASSERT_TRUE(Frame());
        if (c.wait == 0) {
            EXPECT_TRUE(g_waits.empty());
        } else {
            EXPECT_EQ(g_waits, std::vector<uint64_t>(3, c.wait));
        }
    }
}

// The frame clock keeps measuring real time: the waits are part of it, so an
// idle frame lasts one period, not the time its work took.
TEST_F(Pacing, FrameClockMeasuresTheWaitToo) {
    StartPaced(50);
    g_work = 3 * kMs;
    for (int f = 0; f < 4; f++) ASSERT_TRUE(Frame());
    EXPECT_NEAR(input()->delta_time, 0.020, 1e-9);
    g_work = 30 * kMs;  // a long frame: its own length, no wait
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    EXPECT_NEAR(input()->delta_time, 0.030, 1e-9);
}

TEST_F(Pacing, OffInTheEnvironmentNeverWaits) {
    test_env_set("HATCH_FRAME_PACING", "off");
    StartPaced(50);
    for (int f = 0; f < 4; f++) ASSERT_TRUE(Frame());
    EXPECT_TRUE(g_waits.empty());
    test_env_set("HATCH_FRAME_PACING", "on");  // anything but "off" paces
    StartPaced(50);
    for (int f = 0; f < 4; f++) ASSERT_TRUE(Frame());
    EXPECT_EQ(g_waits.size(), 3u);
}

// The rate is asked for once, when the loop begins, not every frame.
TEST_F(Pacing, RefreshRateIsAskedOnceWhenTheLoopBegins) {
    h_fake().refresh_rate = 75;
    hatch_init(0, 0, nullptr, 800, 600, 0, FALSE, "core test");
    h_test_streams_restore();
    h_fake().log.clear();
    h_main_loop_begin();
    for (int f = 0; f < 3; f++) ASSERT_TRUE(Frame());
    int asked = 0;
    for (const std::string &line : h_fake().log) asked += line == "refresh";
    EXPECT_EQ(asked, 1);
}

}  // namespace
