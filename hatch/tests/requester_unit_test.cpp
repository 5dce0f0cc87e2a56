// File requesters with HATCH_REQUESTER pointing at small dialog scripts: the
// confirmed path is handed over once, load turns '\' into '/', a cancel
// leaves nothing, and nothing in a path or a program name reaches a shell.
#include <gtest/gtest.h>

#include "hatch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Standard output into a file that can be read while threads still write.
class StdoutFile {
public:
    StdoutFile()
        : path_(fs::temp_directory_path() / ("requester_out_" + std::to_string(getpid()))) {
        std::fflush(stdout);
        saved_ = dup(1);
        int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        close(fd);
    }
    ~StdoutFile() {
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
        fs::remove(path_);
    }
    std::string text() const {
        std::fflush(stdout);
        std::ifstream file(path_);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    // Waits for a whole line; what was written by then.
    std::string wait_line() const {
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (text().find('\n') == std::string::npos && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return text();
    }

private:
    fs::path path_;
    int saved_ = -1;
};

class Requester : public testing::Test {
protected:
    void SetUp() override {
        // A directory name a shell would split and expand.
        dir_ = fs::temp_directory_path() /
               ("requester test $(touch pwned) " + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        unsetenv("HATCH_REQUESTER");
        fs::remove_all(dir_);
    }

    // A dialog script: records its argument, then prints `answer` (from the
    // environment, so the script itself quotes nothing) and exits with `code`.
    void use_dialog(const std::string &answer, int code) {
        fs::path script = dir_ / "dialog program.sh";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "printf '%s\\n' \"$1\" > \"$(dirname \"$0\")/argument\"\n"
                                 "[ -n \"$DIALOG_ANSWER\" ] && printf '%s\\n' \"$DIALOG_ANSWER\"\n"
                                 "touch \"$(dirname \"$0\")/done\"\n"
                                 "exit "
                              << code << "\n";
        chmod(script.c_str(), 0755);
        setenv("DIALOG_ANSWER", answer.c_str(), 1);
        setenv("HATCH_REQUESTER", script.c_str(), 1);
        fs::remove(dir_ / "done");
    }

    // Polls as a frame loop would; null when nothing came within a few seconds.
    static std::string poll_for(char *(*get)(void)) {
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < deadline) {
            if (char *path = get()) {
                std::string copy = path;
                std::free(path);
                return copy;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return "(null)";
    }

    // Waits for the dialog to end, then a little for its thread to finish.
    void wait_dialog_done() {
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!fs::exists(dir_ / "done") && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    std::string argument() const {
        std::string word;
        std::ifstream(dir_ / "argument") >> word;
        return word;
    }

    fs::path dir_;
};

TEST_F(Requester, NothingWaitsBeforeAnyDialog) {
    EXPECT_EQ(hatch_requester_save_get(), nullptr);
    EXPECT_EQ(hatch_requester_load_get(), nullptr);
}

TEST_F(Requester, ConfirmedPathIsHandedOverOnce) {
    struct Case {
        bool save;
        const char *typed;
        const char *handed;
    } cases[] = {
        {false, "C:\\data\\a.txt", "C:/data/a.txt"},   // load turns '\' into '/'
        {true, "C:\\data\\a.txt", "C:\\data\\a.txt"},  // save keeps them
        {false, "/home/u/it's \"my\" file $(touch pwned) `touch pwned`.txt",
         "/home/u/it's \"my\" file $(touch pwned) `touch pwned`.txt"},
    };
    for (const Case &c : cases) {
        use_dialog(c.typed, 0);
        char *(*get)(void) = c.save ? hatch_requester_save_get : hatch_requester_load_get;
        c.save ? hatch_requester_save() : hatch_requester_load();
        EXPECT_EQ(poll_for(get), c.handed) << c.typed;
        EXPECT_EQ(argument(), c.save ? "save" : "open");
        EXPECT_EQ(get(), nullptr);  // once only
        EXPECT_EQ(c.save ? hatch_requester_load_get() : hatch_requester_save_get(), nullptr);
    }
    // Nothing was run through a shell: no "pwned" file anywhere we ran.
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(dir_ / "pwned"));
}

TEST_F(Requester, UnusableAnswersLeaveTheSlotEmptyAndSaySoWhereTheUserMustKnow) {
    struct Case {
        std::string answer;
        int code;
        const char *message;            // "" when a silent cancel
        bool children_ignored = false;  // SIGCHLD ignored: the exit status is lost
    } cases[] = {
        {"/chosen/but/cancelled", 1, ""},
        {"", 0, "HATCH Error: The file dialog program gave no path.\n"},
        {"/" + std::string(300, 'p'), 0,
         "HATCH Error: The chosen path is longer than 259 bytes; it was not taken.\n"},
        {"/chosen/or/cancelled", 1,
         "HATCH Error: The exit of the file dialog program was lost; its answer was not taken.\n",
         true},
    };
    for (const Case &c : cases) {
        use_dialog(c.answer, c.code);
        StdoutFile out;
        if (c.children_ignored) signal(SIGCHLD, SIG_IGN);
        hatch_requester_load();
        wait_dialog_done();
        std::string said = c.message[0] ? out.wait_line() : out.text();
        signal(SIGCHLD, SIG_DFL);
        EXPECT_EQ(said, c.message) << c.answer;
        EXPECT_EQ(hatch_requester_load_get(), nullptr) << c.answer;
    }
}

TEST_F(Requester, MissingDialogProgramGivesOneErrorLine) {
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
            StdoutFile out;
            hatch_requester_save();
            said = out.text();  // said before the call returns
        }
        setenv("PATH", saved_path.c_str(), 1);
        EXPECT_EQ(said, c.message);
        EXPECT_EQ(hatch_requester_save_get(), nullptr);
    }
}

}  // namespace
