// An Xvfb of the test's own. Tests that send input, change the display mode
// or own the clipboard must not share a server with tests running beside them.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

class PrivateXServer {
public:
    // Starts the server and points DISPLAY at it; false when it did not come up.
    // screen ("WxHxD") replaces the shared list's screen when given.
    bool start(const std::string &screen = "") {
        int fds[2];
        if (pipe(fds) != 0) return false;
        std::string fd = std::to_string(fds[1]);
        // The project's one Xvfb argument list (cmake/xvfb_args), with this test's screen.
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd};
        std::istringstream shared(PROJECT_XVFB_ARGS);
        for (std::string arg; shared >> arg;) {
            if (!screen.empty() && args.size() >= 2 && args[args.size() - 2] == "-screen")
                arg = screen;
            args.push_back(arg);
        }
        std::vector<char *> argv;
        for (std::string &arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        int failed = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (failed) {
            pid_ = -1;
            close(fds[0]);
            return false;
        }

        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&wait, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return false;
        display_ = ":" + number;
        setenv("DISPLAY", display_.c_str(), 1);
        return true;
    }

    const std::string &display() const { return display_; }

    ~PrivateXServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
    std::string display_;
};
