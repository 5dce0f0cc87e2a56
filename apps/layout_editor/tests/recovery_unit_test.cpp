// The recovery file: written while there are unsaved changes, replaced whole,
// gone once saved or at a clean exit, found at start-up, and a failed write
// said once.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "editor_file.h"
#include "editor_history.h"
#include "editor_recovery.h"
#include "editor_test_support.h"

namespace {

using RecoveryTest = EditorTest;

TEST_F(RecoveryTest, ItLivesBesideTheSaveFile) {
    struct Case {
        const char *save, *recovery;
    } const cases[] = {{nullptr, "layout_editor.recovery"},
                       {"", "layout_editor.recovery"},
                       {"/tmp/a/menu.layout", "/tmp/a/menu.layout.recovery"},
                       {"menu", "menu.recovery"}};
    for (const Case &c : cases) {
        std::string path;
        q_editor_recovery_path(c.save, &path);
        EXPECT_EQ(path, c.recovery);
    }
}

TEST_F(RecoveryTest, UnsavedChangesAreWrittenEveryFewSecondsAndGoOnceSaved) {
    std::string save = path("menu.layout");
    std::string recovery = save + ".recovery";
    q_editor_recovery_tick(save.c_str(), 10);
    EXPECT_FALSE(file_exists(recovery));  // nothing unsaved
    q_editor_do_add(Q_ET_TEXT_BUTTON, 0.1f, 0.1f);
    q_editor_recovery_tick(save.c_str(), 0.016f);
    ASSERT_TRUE(file_exists(recovery));  // the first change is written at once
    EXPECT_EQ(read_file(recovery), save_bytes());
    q_editor_do_add(Q_ET_SELECT_RADIAL, 0.2f, 0.1f);
    q_editor_recovery_tick(save.c_str(), 1);
    EXPECT_NE(read_file(recovery), save_bytes());  // not yet: a second has passed
    q_editor_recovery_tick(save.c_str(), Q_EDITOR_RECOVERY_INTERVAL);
    EXPECT_EQ(read_file(recovery), save_bytes());
    // The recovery file loads into the same layout.
    std::string layout = save_bytes();
    q_editor_layout_clear();
    ASSERT_TRUE(q_editor_load(recovery.c_str()));
    EXPECT_EQ(save_bytes(), layout);
    // Saved: the recovery file goes.
    q_editor_history_saved_mark();
    q_editor_recovery_tick(save.c_str(), 0.016f);
    EXPECT_FALSE(file_exists(recovery));
    // No debug copy is written by the recovery writes.
    EXPECT_FALSE(file_exists(Q_EDITOR_DEBUG_COPY));
}

TEST_F(RecoveryTest, StartUpFindsItAndSaysWhere) {
    std::string save = path("menu.layout");
    std::string found;
    EXPECT_EQ(printed([&] { EXPECT_FALSE(q_editor_recovery_find(save.c_str(), &found)); }), "");
    q_editor_do_add(Q_ET_TEXT_BUTTON, 0, 0);
    q_editor_recovery_tick(save.c_str(), 10);
    std::string out = printed([&] { EXPECT_TRUE(q_editor_recovery_find(save.c_str(), &found)); });
    EXPECT_EQ(found, save + ".recovery");
    EXPECT_NE(out.find(found), std::string::npos) << out;
    q_editor_recovery_remove(save.c_str());  // a clean exit
    EXPECT_FALSE(file_exists(found));
}

TEST_F(RecoveryTest, AFailedWriteIsSaidOnceAndStopsNothing) {
    std::string save = path("gone/menu.layout");
    q_editor_do_add(Q_ET_TEXT_BUTTON, 0, 0);
    std::string out = printed([&] {
        for (int i = 0; i < 5; i++) {
            q_editor_do_add(Q_ET_TEXT_BUTTON, 0, 0);
            q_editor_recovery_tick(save.c_str(), 10);
        }
    });
    EXPECT_EQ(out, "layout_editor: cannot write the recovery file " + save +
                       ".recovery; unsaved changes are not kept there\n");
    // Once it can be written again it is, and a later failure is said again.
    std::filesystem::create_directory(path("gone"));
    EXPECT_EQ(printed([&] { q_editor_recovery_tick(save.c_str(), 10); }), "");
    EXPECT_TRUE(file_exists(save + ".recovery"));
    q_editor_recovery_remove(save.c_str());
    std::filesystem::remove_all(path("gone"));
    q_editor_do_add(Q_ET_TEXT_BUTTON, 0, 0);
    EXPECT_NE(printed([&] { q_editor_recovery_tick(save.c_str(), 10); }), "");
}

TEST_F(RecoveryTest, AKilledProcessLeavesARecoveryFileOfItsLayout) {
    std::string save = path("killed.layout");
    fflush(stdout);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        q_editor_do_add(Q_ET_SELECT_RADIAL, 0.1f, 0.2f);
        q_editor_do_add(Q_ET_BACKGROUND_SHAPE, -0.3f, 0.2f);
        q_editor_edit_begin(0);
        q_editor_widgets[0].data.options.count = 7;
        q_editor_edit_end();
        q_editor_recovery_tick(save.c_str(), 10);
        write_file(path("expected"), save_bytes());
        raise(SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    std::string found;
    printed([&] { ASSERT_TRUE(q_editor_recovery_find(save.c_str(), &found)); });
    ASSERT_TRUE(q_editor_load(found.c_str()));
    EXPECT_EQ(save_bytes(), read_file(path("expected")));
    EXPECT_EQ(q_editor_widgets[0].data.options.count, 7u);
}

}  // namespace
