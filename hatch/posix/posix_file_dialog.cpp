// The file dialog of the Linux bindings: a dialog program, $HATCH_REQUESTER
// (argument "open" or "save", the path on its standard output, a non-zero
// exit for cancel), else zenity, else kdialog. It is started with an argument
// vector, never through a shell, so nothing in a path or a program name is
// ever interpreted. Dialogs still open when the program ends are ended and
// reaped on the way out, so none outlives its program.
#include "h_posix.h"
#include "h_report.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

extern char **environ;

namespace {

constexpr size_t kOutputMax = 64 * 1024;
constexpr auto kEndWait = std::chrono::seconds(2);

// The dialogs running now. Never destroyed: dialog threads may still use it
// while the process exits.
struct Dialogs {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<pid_t> running;
    bool ending = false;
    // Becomes readable when the program ends: every dialog thread stops
    // reading its program's output then, even where a helper the program
    // started keeps that output open.
    int wake[2] = {-1, -1};
};

Dialogs &dialogs() {
    static Dialogs *state = new Dialogs;
    return *state;
}

// At exit: ask every open dialog to end, then insist; return once each is reaped.
void dialogs_end() {
    Dialogs &d = dialogs();
    std::unique_lock<std::mutex> lock(d.mutex);
    d.ending = true;
    if (d.running.empty()) return;
    // Should the wake fail, the threads still see the output end once the program dies.
    [[maybe_unused]] ssize_t woken = write(d.wake[1], "x", 1);
    for (int signal_number : {SIGTERM, SIGKILL}) {
        for (pid_t pid : d.running) kill(pid, signal_number);
        if (d.changed.wait_for(lock, kEndWait, [&] { return d.running.empty(); })) return;
    }
}

void dialogs_start_once() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (pipe2(dialogs().wake, O_CLOEXEC) != 0) dialogs().wake[0] = dialogs().wake[1] = -1;
        std::atexit(dialogs_end);
    });
}

// The program's full path: names with a '/' as they are, others searched in PATH.
std::string program_find(const char *name) {
    if (std::strchr(name, '/') != nullptr) return name;
    const char *path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

// The dialog program's argument vector; empty (and said so) when there is none.
std::vector<std::string> dialog_command(bool save) {
    const char *chosen = std::getenv("HATCH_REQUESTER");
    if (chosen != nullptr && chosen[0] != '\0') {
        std::string found = program_find(chosen);
        if (found.empty()) {
            h_report(stdout,
                     "HATCH Error: The file dialog program %s (HATCH_REQUESTER) was not found.\n",
                     chosen);
            return {};
        }
        return {found, save ? "save" : "open"};
    }
    std::string zenity = program_find("zenity");
    if (!zenity.empty()) {
        if (save) return {zenity, "--file-selection", "--save"};
        return {zenity, "--file-selection"};
    }
    std::string kdialog = program_find("kdialog");
    if (!kdialog.empty()) return {kdialog, save ? "--getsavefilename" : "--getopenfilename"};
    h_report(stdout,
             "HATCH Error: No file dialog program: set HATCH_REQUESTER or install zenity or "
             "kdialog.\n");
    return {};
}

// Starts the program with its output on a pipe and enrols it among the
// running dialogs; -1 when it did not start or the program is ending.
pid_t dialog_spawn(const std::vector<std::string> &args, int *output) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return -1;
    std::vector<char *> argv;
    for (const std::string &arg : args) argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    Dialogs &d = dialogs();
    pid_t pid = -1;
    int failed = 0;
    {
        // Under the lock, so that the end at exit cannot miss a dialog starting now.
        std::lock_guard<std::mutex> lock(d.mutex);
        if (!d.ending) {
            failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
            if (failed == 0) d.running.push_back(pid);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (pid < 0 || failed != 0) {
        close(out[0]);
        if (failed != 0)
            h_report(stdout, "HATCH Error: Cannot start the file dialog program %s: %s\n",
                     args[0].c_str(), std::strerror(failed));
        return -1;
    }
    *output = out[0];
    return pid;
}

// Reads the program's output until it closes it, or until the program ends.
std::string dialog_read(int output) {
    std::string text;
    pollfd fds[2] = {{output, POLLIN, 0}, {dialogs().wake[0], POLLIN, 0}};
    char buffer[4096];
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents != 0) break;
        if (fds[0].revents == 0) continue;
        ssize_t got = read(output, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        if (text.size() < kOutputMax) text.append(buffer, size_t(got));
    }
    close(output);
    return text;
}

// Waits for the program's end and reaps it; true when it exited 0. The pid
// leaves the running list before it is reaped, so the end at exit never
// signals a number the system may have handed to another process.
bool dialog_wait(pid_t pid) {
    Dialogs &d = dialogs();
    siginfo_t info{};
    int waited;
    while ((waited = waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT)) < 0 && errno == EINTR) {}
    std::lock_guard<std::mutex> lock(d.mutex);
    d.running.erase(std::remove(d.running.begin(), d.running.end(), pid), d.running.end());
    int status = 0;
    bool reaped = waited == 0 && waitpid(pid, &status, 0) == pid;
    d.changed.notify_all();
    if (d.ending) return false;
    if (!reaped) {
        // Reaped elsewhere (SIGCHLD ignored, for one): without the exit status
        // a cancel cannot be told from a confirm.
        h_report(stdout,
                 "HATCH Error: The exit of the file dialog program was lost; its answer was not "
                 "taken.\n");
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

HFileDialogResult h_posix_file_dialog(bool save, char *path, size_t size, size_t *length) {
    dialogs_start_once();
    std::vector<std::string> command = dialog_command(save);
    if (command.empty()) return H_FILE_DIALOG_FAILED;
    int output = -1;
    pid_t pid = dialog_spawn(command, &output);
    if (pid < 0) return H_FILE_DIALOG_FAILED;
    std::string answer = dialog_read(output);
    if (!dialog_wait(pid)) return H_FILE_DIALOG_CANCELLED;

    // The program ends its answer with a line end; any other is part of the path.
    if (!answer.empty() && answer.back() == '\n') answer.pop_back();
    if (!answer.empty() && answer.back() == '\r') answer.pop_back();
    return h_file_dialog_chosen(answer.data(), answer.size(), path, size, length);
}
