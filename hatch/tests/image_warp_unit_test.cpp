// Image warp: the "Post Plugin" select, the warp's draw pass and
// hatch_plugin_application_draw with its draw target.
#include "environment.h"
#include "plugin_fixture.h"

#define LIB AMBIT_LIBRARY_NAME_TEXT

namespace {

// What the application sees in each draw pass.
struct DrawSeen {
    uint draw_id;
    uint width, height;
    double ratio;
    bool main_context_current;
    uint target_framebuffer;  // what a bind of framebuffer 0 through the GL lookup binds
};

std::vector<DrawSeen> draws_seen;

void recording_action(HInputState *input, void *) {
    if (input->mode != HAM_DRAW) return;
    DrawSeen seen{input->draw_id, 0, 0, 0, false, 0};
    seen.ratio = hatch_screen_mode_get(&seen.width, &seen.height, nullptr);
    seen.main_context_current = h_fake().current_context == h_fake().main_context;
    seen.target_framebuffer = h_draw_target()->framebuffer;
    draws_seen.push_back(seen);
}

class ImageWarpTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        draws_seen.clear();
    }
    void StartWithAction() {
        startup_ = StartAndRead();
        hatch_action_func_set(recording_action, nullptr);
    }
    std::string startup_;
};

TEST_F(ImageWarpTest, ASettingMadeWhileLoadingGetsIdOneAndEndsAtZeroWithoutWarp) {
    Install(PROBE_SETTING, "setting" LIB);
    StartWithAction();
    EXPECT_NE(startup_.find("SETTING 1\n"), std::string::npos) << startup_;
    ASSERT_EQ(hatch_settings_count(), 1u);
    EXPECT_STREQ(hatch_settings_name(0), "Probe Setting");
    EXPECT_EQ(hatch_settings_type(0), 5u);
}

TEST_F(ImageWarpTest, OneWarpIsOfferedBesideNoneAndStartsAtNone) {
    Install(PROBE_SETTING, "setting" LIB);
    Install(PROBE_WARP, "warp" LIB);
    StartWithAction();
    ASSERT_EQ(hatch_settings_count(), 2u);
    EXPECT_STREQ(hatch_settings_name(0), "Post Plugin");
    EXPECT_EQ(hatch_settings_type(0), 1u);
    ASSERT_EQ(hatch_settings_select_count_get(0), 2u);
    EXPECT_STREQ(hatch_settings_select_name_get(0, 0), "Probe Warp");
    EXPECT_STREQ(hatch_settings_select_name_get(0, 1), "None");
    EXPECT_EQ(hatch_settings_select_get(0), 1u);
    EXPECT_STREQ(hatch_settings_name(1), "Probe Setting");
    // Loading left the warp's context current; start-up returned to the main one.
    EXPECT_EQ(h_fake().current_context, h_fake().main_context);

    // At "None" the frame is drawn normally.
    EXPECT_EQ(Frames(1), "");
    ASSERT_EQ(draws_seen.size(), 1u);
    EXPECT_EQ(draws_seen[0].draw_id, 0u);
    EXPECT_EQ(draws_seen[0].width, 800u);
    EXPECT_TRUE(draws_seen[0].main_context_current);
    EXPECT_EQ(draws_seen[0].target_framebuffer, 0u);
}

TEST_F(ImageWarpTest, TheSelectedWarpDrawsTheApplicationTwice) {
    Install(PROBE_WARP, "warp" LIB);
    StartWithAction();
    hatch_settings_select_set(0, 0);
    std::string out = Frames(1);
    EXPECT_EQ(out, "WARP 0\nDRAW 0 5\nDRAW 1 7\n");
    ASSERT_EQ(draws_seen.size(), 2u);
    EXPECT_EQ(draws_seen[0].draw_id, 0u);
    EXPECT_EQ(draws_seen[0].width, 1024u);
    EXPECT_EQ(draws_seen[0].height, 1024u);
    EXPECT_DOUBLE_EQ(draws_seen[0].ratio, 1.0);
    EXPECT_EQ(draws_seen[0].target_framebuffer, 5u);
    EXPECT_TRUE(draws_seen[0].main_context_current);
    EXPECT_EQ(draws_seen[1].draw_id, 1u);
    EXPECT_EQ(draws_seen[1].width, 800u);  // 0 asks for the window's size
    EXPECT_EQ(draws_seen[1].height, 600u);
    EXPECT_EQ(draws_seen[1].target_framebuffer, 7u);
    // Two draws and the warp's TRUE.
    EXPECT_EQ(input()->draw_id, 3u);
    // Between and after its draws the warp's own context is current.
    EXPECT_NE(h_fake().current_context, h_fake().main_context);
    EXPECT_NE(h_fake().current_context, nullptr);

    // After the draw the size is the window's again.
    uint width = 0, height = 0;
    EXPECT_DOUBLE_EQ(hatch_screen_mode_get(&width, &height, nullptr), 0.75);
    EXPECT_EQ(width, 800u);
    EXPECT_EQ(height, 600u);
    EXPECT_EQ(h_draw_target()->framebuffer, 0u);

    // Back to "None": the normal pass from the next frame on.
    hatch_settings_select_set(0, 1);
    draws_seen.clear();
    EXPECT_EQ(Frames(1), "");
    ASSERT_EQ(draws_seen.size(), 1u);
    EXPECT_TRUE(draws_seen[0].main_context_current);
}

// The pass is the warp's once it drew or said it did; otherwise the normal draw follows.
TEST_F(ImageWarpTest, TheNormalDrawFollowsOnlyAWarpThatNeitherDrewNorSaidSo) {
    struct Case {
        const char *plan;  // draws, result
        const char *draw_lines;
        uint draws, final_draw_id;
        bool normal_draw;
    } cases[] = {
        {"0 0", "", 1, 0, true},
        {"0 1", "", 0, 1, false},
        {"1 0", "DRAW 0 5\n", 1, 1, false},
    };
    Install(PROBE_WARP, "warp" LIB);
    StartWithAction();
    hatch_settings_select_set(0, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.plan);
        test_env_set("PROBE_WARP_PLAN", c.plan);
        draws_seen.clear();
        std::string warp_line = "WARP " + std::to_string(input()->frame_number) + "\n";
        EXPECT_EQ(Frames(1), warp_line + c.draw_lines);
        EXPECT_EQ(input()->draw_id, c.final_draw_id);
        ASSERT_EQ(draws_seen.size(), c.draws);
        if (c.draws == 1) {
            EXPECT_EQ(draws_seen[0].draw_id, 0u);
            EXPECT_EQ(draws_seen[0].target_framebuffer, c.normal_draw ? 0u : 5u);
            EXPECT_EQ(draws_seen[0].width, c.normal_draw ? 800u : 1024u);
            EXPECT_TRUE(draws_seen[0].main_context_current);
        }
    }
    test_env_unset("PROBE_WARP_PLAN");
}

TEST_F(ImageWarpTest, ApplicationDrawWithoutActionDoesNothing) {
    StartAndRead();
    std::string out =
        h_test_stdout_of([] { hatch_plugin_application_draw(5, 0, 0, nullptr, TRUE, nullptr); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(input()->draw_id, 0u);
}

TEST_F(ImageWarpTest, AWarpAddedAfterStartUpIsNeitherOfferedNorUsed) {
    StartWithAction();
    hatch_plugin_callback_set_image_warp([](HInputState *) -> boolean { return TRUE; }, "late");
    EXPECT_EQ(hatch_settings_count(), 0u);
    Frames(1);
    ASSERT_EQ(draws_seen.size(), 1u);
    EXPECT_EQ(draws_seen[0].draw_id, 0u);
}

#ifndef _WIN32  // the death test's new process would write into a scratch directory of its own
TEST_F(ImageWarpTest, NoSharedContextEndsTheProcess) {
    StartAndRead(1);  // no window, so no context to share with
    std::string log = (dir_ / "exit_out.txt").string();
    EXPECT_EXIT(
        {
            freopen(log.c_str(), "w", stdout);
            hatch_plugin_callback_set_image_warp([](HInputState *) -> boolean { return FALSE; },
                                                 "w");
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(h_test_file_read(log), "Hatch: ERROR: h_create_context\n");
}
#endif

}  // namespace
