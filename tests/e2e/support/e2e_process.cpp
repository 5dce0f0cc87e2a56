/*
 * Runs a helper program with one pipe feeding its standard input and another collecting its
 * standard output. The constructor spawns it, writes the whole input and closes that pipe.
 * output_to_end() then alternates between reading and checking for the exit, and sets pid_ to -1
 * once the child is reaped, so the destructor only kills and waits for a child that is still
 * there.
 */
#include "e2e_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char **environ;

ChildProcess::ChildProcess(const std::vector<std::string> &args, const std::string &input) {
    int to_child[2], from_child[2];
    if (args.empty() || pipe(to_child) != 0) return;
    if (pipe(from_child) != 0) {
        close(to_child[0]);
        close(to_child[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The child must not keep a copy of the write end of its own input, or it would never see end
    // of file there.
    posix_spawn_file_actions_addclose(&actions, to_child[1]);
    posix_spawn_file_actions_addclose(&actions, from_child[0]);
    std::vector<std::string> copies = args;
    std::vector<char *> argv;
    for (std::string &arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The same holds for the parent: while it kept from_child[1] open, reading out_ could not
    // reach end of file.
    close(to_child[0]);
    close(from_child[1]);
    out_ = from_child[0];
    // A child that did not get its whole input is killed rather than left to work on a part of it;
    // its exit code then reads as -1.
    if (pid_ > 0 && !input.empty() &&
        write(to_child[1], input.data(), input.size()) != ssize_t(input.size()))
        kill(pid_, SIGKILL);
    close(to_child[1]);
}

ChildProcess::~ChildProcess() {
    if (out_ >= 0) close(out_);
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

std::string ChildProcess::output_to_end(int *exit_code, int patience_ms) {
    std::string output;
    int code = -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patience_ms);
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd fd{out_, POLLIN, 0};
        if (poll(&fd, 1, 10) == 1) {
            char buffer[256];
            ssize_t got = read(out_, buffer, sizeof buffer);
            if (got > 0) {
                output.append(buffer, size_t(got));
                continue;
            }
        }
        int status = 0;
        // Reached only when a round brought no data, so a child that keeps writing is read first
        // and checked for its exit later.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    }
    // Whatever it wrote just before it ended (without waiting on a child it
    // may have left holding the pipe).
    pollfd fd{out_, POLLIN, 0};
    char buffer[256];
    ssize_t got = 0;
    while (out_ >= 0 && poll(&fd, 1, 0) == 1 && (got = read(out_, buffer, sizeof buffer)) > 0)
        output.append(buffer, size_t(got));
    if (exit_code) *exit_code = code;
    return output;
}

std::string run_command(const std::vector<std::string> &args, const std::string &input) {
    ChildProcess child(args, input);
    int code = -1;
    std::string output = child.output_to_end(&code);
    // A child that did not start, outlasted the patience or died from a signal gives "exit -1".
    return code == 0 ? output : "exit " + std::to_string(code);
}
