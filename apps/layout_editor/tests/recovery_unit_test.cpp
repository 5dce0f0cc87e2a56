// The recovery file: written in the working directory while there are unsaved
// changes, with a note of the layout it belongs to that Load never reads,
// replaced whole, gone once saved, kept and said at an exit with unsaved
// changes, found at start-up (a running editor's left alone), and a failed
// write said once.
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

std::string note_of(const std::string &layout, long pid) {
    return std::string(Q_EDITOR_RECOVERY_NOTE) + "pid " + std::to_string(pid) + "\nlayout " +
           layout + "\n";
}

TEST_F(RecoveryTest, ItIsWrittenInTheWorkingDirectoryWithTheLayoutItBelongsTo) {
    // Saved somewhere else entirely: the file is still found where the editor runs.
    const std::string save = "/nowhere/at/all/menu.layout";
    q_editor_recovery_tick(save.c_str(), 10);
    EXPECT_FALSE(file_exists(Q_EDITOR_RECOVERY_NAME));  // nothing unsaved
    q_editor_do_add(Q_ET_TEXT_BUTTON, 0.1f, 0.1f);
    q_editor_recovery_tick(save.c_str(), 0.016f);
    ASSERT_EQ(q_editor_recovery_own(), Q_EDITOR_RECOVERY_NAME);
    ASSERT_TRUE(file_exists(path(Q_EDITOR_RECOVERY_NAME)));  // the first change at once
    EXPECT_EQ(read_file(Q_EDITOR_RECOVERY_NAME), save_bytes() + note_of(save, long(getpid())));
    q_editor_do_add(Q_ET_SELECT_RADIAL, 0.2f, 0.1f);
    q_editor_recovery_tick(save.c_str(), 1);
    EXPECT_NE(read_file(Q_EDITOR_RECOVERY_NAME).substr(0, save_bytes().size()), save_bytes());
    q_editor_recovery_tick(save.c_str(), Q_EDITOR_RECOVERY_INTERVAL);
    EXPECT_EQ(read_file(Q_EDITOR_RECOVERY_NAME), save_bytes() + note_of(save, long(getpid())));
    std::string layout;
    long pid = 0;
    ASSERT_TRUE(q_editor_recovery_note(Q_EDITOR_RECOVERY_NAME, &layout, &pid));
    EXPECT_EQ(layout, save);
    EXPECT_EQ(pid, long(getpid()));
    // Load reads it as a layout: the note after it is not read.
    const std::string bytes = save_bytes();
    q_editor_layout_clear();
    ASSERT_TRUE(q_editor_load(Q_EDITOR_RECOVERY_NAME));
    EXPECT_EQ(save_bytes(), bytes);
    // Saved: the recovery file goes.
    q_editor_history_saved_mark();
    q_editor_recovery_tick(save.c_str(), 0.016f);
    EXPECT_FALSE(file_exists(Q_EDITOR_RECOVERY_NAME));
    EXPECT_FALSE(file_exists(Q_EDITOR_DEBUG_COPY));  // recovery writes make no debug copy
}

TEST_F(RecoveryTest, StartUpOffersEveryEarlierFileAndLeavesARunningEditorsAlone) {
    q_editor_do_add(Q_ET_TEXT_BUTTON, 0, 0);
    const std::string one = save_bytes();
    q_editor_do_add(Q_ET_ICON_BUTTON, 0, 0);
    q_editor_do_add(Q_ET_ICON_BUTTON, 0, 0);
    const std::string three = save_bytes();
    q_editor_layout_clear();
    q_editor_history_clear();
    q_editor_history_saved_mark();
    // A child that ran and ended (its number is free) and one that runs.
    pid_t ended = fork();
    if (ended == 0) _exit(0);
    waitpid(ended, nullptr, 0);
    pid_t running = fork();
    if (running == 0) {
        pause();
        _exit(0);
    }
    write_file(Q_EDITOR_RECOVERY_NAME, one);  // a file of an older editor: no note
    write_file(std::string(Q_EDITOR_RECOVERY_NAME) + ".3", three + note_of("/a/b.layout", ended));
    write_file(std::string(Q_EDITOR_RECOVERY_NAME) + ".4", one + note_of("/c.layout", running));
    write_file("menu.layout.recovery", one);  // not the pattern
    std::vector<QEditorRecoveryFile> found;
    const std::string out = printed([&] { q_editor_recovery_scan(&found); });
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
    ASSERT_EQ(found.size(), 2u) << out;
    std::sort(found.begin(), found.end(),
              [](const auto &a, const auto &b) { return a.file < b.file; });
    // The plain name moved to the first free number; its content stays.
    EXPECT_EQ(found[0].file, std::string(Q_EDITOR_RECOVERY_NAME) + ".1");
    EXPECT_EQ(read_file(found[0].file), one);
    EXPECT_EQ(found[0].widgets, 1u);
    EXPECT_EQ(found[0].layout, "");
    EXPECT_EQ(found[1].file, std::string(Q_EDITOR_RECOVERY_NAME) + ".3");
    EXPECT_EQ(found[1].widgets, 3u);
    EXPECT_EQ(found[1].layout, "/a/b.layout");
    EXPECT_GT(found[1].time, 0);
    for (const auto &f : found) {
        EXPECT_NE(out.find(q_editor_recovery_describe(f)), std::string::npos) << out;
        EXPECT_NE(q_editor_recovery_describe(f).find(std::to_string(f.widgets) + " widget"),
                  std::string::npos);
    }
    EXPECT_NE(q_editor_recovery_describe(found[1]).find("/a/b.layout"), std::string::npos);
    EXPECT_TRUE(file_exists(std::string(Q_EDITOR_RECOVERY_NAME) + ".4"));  // left alone
    // This run's own file takes a free name and replaces none of them.
    q_editor_do_add(Q_ET_TEXT_BUTTON, 0, 0);
    q_editor_recovery_tick("", 10);
    EXPECT_EQ(q_editor_recovery_own(), Q_EDITOR_RECOVERY_NAME);
    EXPECT_EQ(read_file(found[1].file), three + note_of("/a/b.layout", ended));
}

TEST_F(RecoveryTest, AnExitWithUnsavedChangesKeepsItUpToDateAndSaysSo) {
    q_editor_do_add(Q_ET_TEXT_BUTTON, 0, 0);
    q_editor_recovery_tick("menu.layout", 10);
    q_editor_do_add(Q_ET_SELECT_RADIAL, 0.2f, 0);  // within the interval: not written yet
    q_editor_recovery_tick("menu.layout", 0.1f);
    const std::string out = printed([] { EXPECT_TRUE(q_editor_recovery_exit("menu.layout")); });
    EXPECT_NE(out.find("unsaved changes"), std::string::npos) << out;
    EXPECT_NE(out.find(Q_EDITOR_RECOVERY_NAME), std::string::npos) << out;
    EXPECT_EQ(read_file(Q_EDITOR_RECOVERY_NAME), save_bytes() + note_of("menu.layout", getpid()));
    // Saved: an exit removes it and says nothing.
    q_editor_history_saved_mark();
    EXPECT_EQ(printed([] { EXPECT_FALSE(q_editor_recovery_exit("menu.layout")); }), "");
    EXPECT_FALSE(file_exists(Q_EDITOR_RECOVERY_NAME));
}

TEST_F(RecoveryTest, AFailedWriteIsSaidOnceAndStopsNothing) {
    // A working directory that is gone: nothing can be created there.
    const std::string gone = path("gone");
    std::filesystem::create_directory(gone);
    std::filesystem::current_path(gone);
    std::filesystem::remove(gone);
    q_editor_do_add(Q_ET_TEXT_BUTTON, 0, 0);
    std::string out = printed([&] {
        for (int i = 0; i < 5; i++) {
            q_editor_do_add(Q_ET_TEXT_BUTTON, 0, 0);
            q_editor_recovery_tick("", 10);
        }
    });
    EXPECT_EQ(out, "layout_editor: cannot write the recovery file " Q_EDITOR_RECOVERY_NAME
                   "; unsaved changes are not kept there\n");
    // Once it can be written again it is, and a later failure is said again.
    std::filesystem::create_directory(gone);
    std::filesystem::current_path(gone);
    EXPECT_EQ(printed([&] { q_editor_recovery_tick("", 10); }), "");
    EXPECT_TRUE(file_exists(path("gone/" Q_EDITOR_RECOVERY_NAME)));
    q_editor_recovery_remove("");
    std::filesystem::remove_all(gone);
    q_editor_do_add(Q_ET_TEXT_BUTTON, 0, 0);
    EXPECT_NE(printed([&] { q_editor_recovery_tick("", 10); }), "");
    std::filesystem::current_path(scratch().path());
}

TEST_F(RecoveryTest, AKilledProcessLeavesARecoveryFileOfItsLayoutThatTheNextStartFinds) {
    const std::string save = path("killed.layout");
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
    std::vector<QEditorRecoveryFile> found;
    printed([&] { q_editor_recovery_scan(&found); });
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].layout, save);
    EXPECT_EQ(found[0].widgets, 2u);
    ASSERT_TRUE(q_editor_load(found[0].file.c_str()));
    EXPECT_EQ(save_bytes(), read_file(path("expected")));
    EXPECT_EQ(q_editor_widgets[0].data.options.count, 7u);
}

}  // namespace
