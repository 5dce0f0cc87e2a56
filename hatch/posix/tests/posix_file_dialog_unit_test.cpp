// The Linux bindings' file dialog with HATCH_REQUESTER pointing at small dialog
// scripts, through the public requester functions: the program's argument and
// exit, its answer taken whole or refused, nothing in a path or a program name
// reaching a shell, and no dialog outliving the program. Needs no display.
#include <gtest/gtest.h>

#include "hatch.h"
#include "scratch_directory.h"
#include "stdout_capture.h"
#include "wait_until.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

class DialogProgram : public testing::Test {
protected:
    void TearDown() override {
        unsetenv("HATCH_REQUESTER");
        unsetenv("DIALOG_ANSWER");
    }

    // A dialog script: records its argument and its process id, then prints
    // `answer` (from the environment, so the script itself quotes nothing;
    // printf interprets its escapes, so "\n" and "\0" reach the output as the
    // bytes) and exits with `code`; `then` runs before the exit.
    void use_dialog(const std::string &answer, int code, const std::string &then = "") {
        fs::path script = dir_ / "dialog program.sh";
        std::ofstream(script)
            << "#!/bin/sh\n"
               "here=\"$(dirname \"$0\")\"\n"
               "printf '%s\\n' \"$1\" > \"$here/argument\"\n"
               "echo $$ > \"$here/pid.tmp\" && mv \"$here/pid.tmp\" \"$here/pid\"\n"
               "[ -n \"$DIALOG_ANSWER\" ] && printf \"$DIALOG_ANSWER\\n\"\n"
            << then
            << "touch \"$here/done\"\n"
               "exit "
            << code << "\n";
        chmod(script.c_str(), 0755);
        setenv("DIALOG_ANSWER", answer.c_str(), 1);
        setenv("HATCH_REQUESTER", script.c_str(), 1);
        fs::remove(dir_ / "done");
        fs::remove(dir_ / "pid");
    }

    // Waits for a file the script writes (up to ten seconds).
    bool wait_file(const char *name) const {
        return wait_until([&] { return fs::exists(dir_ / name); });
    }

    // Waits for the dialog to end, then a little for its thread to finish.
    void wait_dialog_done() {
        wait_file("done");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    std::string argument() const {
        std::string word;
        std::ifstream(dir_ / "argument") >> word;
        return word;
    }
    pid_t dialog_pid() const {
        pid_t pid = -1;
        std::ifstream(dir_ / "pid") >> pid;
        return pid;
    }

    // A directory name a shell would split and expand.
    ScratchDirectory scratch_{"requester test $(touch pwned)", ScratchDirectory::STAY};
    const fs::path &dir_ = scratch_.path();
};

TEST_F(DialogProgram, ConfirmedPathIsHandedOverOnce) {
    ASSERT_TRUE(scratch_.made());
    struct Case {
        bool save;
        const char *typed;  // as printf writes it
        const char *handed;
    } cases[] = {
        {false, "C:\\\\data\\\\a.txt", "C:/data/a.txt"},   // load turns '\' into '/'
        {true, "C:\\\\data\\\\a.txt", "C:\\data\\a.txt"},  // save keeps them
        {true, "/windows/line/end.txt\\r", "/windows/line/end.txt"},
        {false, "/home/u/it's \"my\" file $(touch pwned) `touch pwned`.txt",
         "/home/u/it's \"my\" file $(touch pwned) `touch pwned`.txt"},
    };
    for (const Case &c : cases) {
        use_dialog(c.typed, 0);
        char *(*get)(void) = c.save ? hatch_requester_save_get : hatch_requester_load_get;
        c.save ? hatch_requester_save() : hatch_requester_load();
        EXPECT_EQ(poll_string(get), c.handed) << c.typed;
        EXPECT_EQ(argument(), c.save ? "save" : "open");
        EXPECT_EQ(get(), nullptr);  // once only
        EXPECT_EQ(c.save ? hatch_requester_load_get() : hatch_requester_save_get(), nullptr);
    }
    // Nothing was run through a shell: no "pwned" file anywhere we ran.
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(dir_ / "pwned"));
}

TEST_F(DialogProgram, UnusableAnswersLeaveTheSlotEmptyAndSaySoWhereTheUserMustKnow) {
    ASSERT_TRUE(scratch_.made());
    const char *const cut =
        "HATCH Error: The chosen path holds a line break or a NUL byte; it "
        "was not taken.\n";
    struct Case {
        std::string answer;  // as printf writes it
        int code;
        const char *message;            // "" when a silent cancel
        bool children_ignored = false;  // SIGCHLD ignored: the exit status is lost
    } cases[] = {
        {"/chosen/but/cancelled", 1, ""},
        {"", 0, "HATCH Error: The file dialog program gave no path.\n"},
        {"/" + std::string(300, 'p'), 0,
         "HATCH Error: The chosen path is longer than 259 bytes; it was not taken.\n"},
        {"/a/first\\nsecond.txt", 0, cut},  // not "/a/first"
        {"/a/first\\0second.txt", 0, cut},
        {"/chosen/or/cancelled", 1,
         "HATCH Error: The exit of the file dialog program was lost; its answer was not taken.\n",
         true},
    };
    for (const Case &c : cases) {
        use_dialog(c.answer, c.code);
        std::string said;
        {
            StdoutCapture out;
            if (c.children_ignored) signal(SIGCHLD, SIG_IGN);
            hatch_requester_load();
            wait_dialog_done();
            said = c.message[0] ? out.wait_line() : out.text();
            signal(SIGCHLD, SIG_DFL);
        }
        EXPECT_EQ(said, c.message) << c.answer;
        EXPECT_EQ(hatch_requester_load_get(), nullptr) << c.answer;
    }
}

TEST_F(DialogProgram, MissingDialogProgramGivesOneErrorLine) {
    ASSERT_TRUE(scratch_.made());
    struct Case {
        const char *requester;  // null: none set
        const char *message;
    } cases[] = {
        {nullptr,
         "HATCH Error: No file dialog program: set HATCH_REQUESTER or install zenity or "
         "kdialog.\n"},
        {"no-such-dialog-program",
         "HATCH Error: The file dialog program no-such-dialog-program (HATCH_REQUESTER) was not "
         "found.\n"},
    };
    std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    for (const Case &c : cases) {
        setenv("PATH", dir_.c_str(), 1);  // holds no zenity and no kdialog
        if (c.requester)
            setenv("HATCH_REQUESTER", c.requester, 1);
        else
            unsetenv("HATCH_REQUESTER");
        std::string said;
        {
            StdoutCapture out;
            hatch_requester_save();
            said = out.wait_line();
        }
        setenv("PATH", saved_path.c_str(), 1);
        EXPECT_EQ(said, c.message);
        EXPECT_EQ(hatch_requester_save_get(), nullptr);
    }
}

// A program that ends (here by exit from its own code, as a quit menu would)
// while a dialog is open takes the dialog with it: the dialog is ended and
// reaped before the process is gone, so its pid names no process, not even a
// zombie. The dialog keeps a helper of its own on its output, as a script can.
TEST_F(DialogProgram, DialogStillOpenWhenTheProgramEndsIsEndedAndReaped) {
    ASSERT_TRUE(scratch_.made());
    // The helper keeps only the dialog's output: the test runner's own pipes
    // would otherwise hold the runner until it ends.
    use_dialog("/never/confirmed", 0,
               "(exec 2>/dev/null 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-; exec sleep 5) &\n"
               "exec sleep 30\n");
    EXPECT_EXIT(
        {
            hatch_requester_load();
            if (!wait_file("pid")) std::_Exit(3);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    pid_t pid = dialog_pid();
    ASSERT_GT(pid, 0);
    bool alive = kill(pid, 0) == 0;
    if (alive) kill(pid, SIGKILL);  // what the old behaviour left behind
    EXPECT_FALSE(alive) << "the dialog program outlived its program";
    EXPECT_FALSE(fs::exists(dir_ / "done"));
}

}  // namespace
