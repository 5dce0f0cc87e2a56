// File requesters: a dialog program runs on a detached thread and leaves the
// confirmed path in the save or load slot, which the application polls once
// per frame. The program is $HATCH_REQUESTER (argument "open" or "save", the
// path on its standard output, a non-zero exit for cancel), else zenity, else
// kdialog. It is started with an argument vector, never through a shell, so
// nothing in a path or a program name is ever interpreted.
#include "hatch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char **environ;

namespace {

constexpr size_t H_SLOT_SIZE = 260;  // a path of at most 259 bytes and its NUL
constexpr size_t H_OUTPUT_MAX = 64 * 1024;

char h_save_slot[H_SLOT_SIZE];
char h_load_slot[H_SLOT_SIZE];

// Created on first use by whichever requester function runs first; the
// requester functions run on the main thread, so the creation does not race.
AmbitMutex *h_slot_mutex() {
    static AmbitMutex *mutex = ambit_mutex_create();
    return mutex;
}

// One dialog to run: the full argument vector, and where its answer goes.
struct HDialogJob {
    std::vector<std::string> argv;
    char *slot;
};

// The program's full path: names with a '/' as they are, others searched in PATH.
std::string h_program_find(const char *name) {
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

// Chooses the dialog program now, on the caller's thread; empty (and said so) when none.
std::vector<std::string> h_dialog_command(bool save) {
    const char *chosen = std::getenv("HATCH_REQUESTER");
    if (chosen != nullptr && chosen[0] != '\0') {
        std::string found = h_program_find(chosen);
        if (found.empty()) {
            std::printf(
                "HATCH Error: The file dialog program %s (HATCH_REQUESTER) was not found.\n",
                chosen);
            return {};
        }
        return {found, save ? "save" : "open"};
    }
    std::string zenity = h_program_find("zenity");
    if (!zenity.empty()) {
        if (save) return {zenity, "--file-selection", "--save"};
        return {zenity, "--file-selection"};
    }
    std::string kdialog = h_program_find("kdialog");
    if (!kdialog.empty()) return {kdialog, save ? "--getsavefilename" : "--getopenfilename"};
    std::printf(
        "HATCH Error: No file dialog program: set HATCH_REQUESTER or install zenity or kdialog.\n");
    return {};
}

// Runs the program to its end; true with its standard output when it exited 0.
bool h_dialog_run(const std::vector<std::string> &args, std::string *output) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return false;
    std::vector<char *> argv;
    for (const std::string &arg : args) argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t pid = -1;
    int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (failed != 0) {
        close(out[0]);
        std::printf("HATCH Error: Cannot start the file dialog program %s: %s\n", args[0].c_str(),
                    std::strerror(failed));
        std::fflush(stdout);
        return false;
    }
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(out[0], buffer, sizeof buffer)) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        if (output->size() < H_OUTPUT_MAX) output->append(buffer, size_t(got));
    }
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno == EINTR) continue;
        // Reaped elsewhere (SIGCHLD ignored, for one): without the exit status
        // a cancel cannot be told from a confirm.
        std::printf(
            "HATCH Error: The exit of the file dialog program was lost; its answer was not "
            "taken.\n");
        std::fflush(stdout);
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void h_dialog_thread(void *data) {
    HDialogJob *job = static_cast<HDialogJob *>(data);
    std::string output;
    if (h_dialog_run(job->argv, &output)) {
        std::string path = output.substr(0, output.find('\n'));
        if (!path.empty() && path.back() == '\r') path.pop_back();
        if (path.empty()) {
            std::printf("HATCH Error: The file dialog program gave no path.\n");
        } else if (path.size() >= H_SLOT_SIZE) {
            // A cut path would name another file.
            std::printf("HATCH Error: The chosen path is longer than %u bytes; it was not taken.\n",
                        unsigned(H_SLOT_SIZE - 1));
        } else {
            ambit_mutex_lock(h_slot_mutex());
            std::memcpy(job->slot, path.c_str(), path.size() + 1);
            ambit_mutex_unlock(h_slot_mutex());
        }
        std::fflush(stdout);
    }
    delete job;
}

void h_requester_start(bool save) {
    h_slot_mutex();
    std::vector<std::string> command = h_dialog_command(save);
    std::fflush(stdout);
    if (command.empty()) return;
    ambit_thread_create(h_dialog_thread, new HDialogJob{command, save ? h_save_slot : h_load_slot});
}

// Hands the waiting path over once: a new copy, and the slot is empty again.
char *h_slot_take(char *slot) {
    ambit_mutex_lock(h_slot_mutex());
    char *copy = nullptr;
    if (slot[0] != '\0') {
        copy = static_cast<char *>(std::malloc(std::strlen(slot) + 1));
        if (copy != nullptr) {
            std::strcpy(copy, slot);
            slot[0] = '\0';
        }
    }
    ambit_mutex_unlock(h_slot_mutex());
    return copy;
}

}  // namespace

extern "C" {

void hatch_requester_save(void) { h_requester_start(true); }

void hatch_requester_load(void) { h_requester_start(false); }

char *hatch_requester_save_get(void) { return h_slot_take(h_save_slot); }

char *hatch_requester_load_get(void) {
    char *path = h_slot_take(h_load_slot);
    for (char *c = path; c != nullptr && *c != '\0'; ++c)
        if (*c == '\\') *c = '/';
    return path;
}

}  // extern "C"
