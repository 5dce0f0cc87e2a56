// File requesters: the window system's dialog runs on a detached thread and
// leaves the confirmed path in the save or load slot, which the application
// polls once per frame. Showing the dialog is the binding's; which answers are
// taken, and the hand-over, are decided here.
#include "h_report.h"
#include "h_window_system.h"
#include "hatch.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t H_SLOT_SIZE = 260;  // a path of at most 259 bytes and its NUL

char h_save_slot[H_SLOT_SIZE];
char h_load_slot[H_SLOT_SIZE];

// Created on first use by whichever requester function runs first; the
// requester functions run on the main thread, so the creation does not race.
AmbitMutex *h_slot_mutex() {
    static AmbitMutex *mutex = ambit_mutex_create();
    return mutex;
}

// A path is taken whole or not at all: a cut one would name another file.
bool h_answer_usable(const char *path, size_t length) {
    if (length == 0) {
        h_report(stdout, "HATCH Error: The file dialog program gave no path.\n");
        return false;
    }
    if (length >= H_SLOT_SIZE) {
        h_report(stdout,
                 "HATCH Error: The chosen path is longer than %u bytes; it was not taken.\n",
                 unsigned(H_SLOT_SIZE - 1));
        return false;
    }
    if (std::memchr(path, '\n', length) != nullptr || std::memchr(path, '\0', length) != nullptr) {
        h_report(stdout,
                 "HATCH Error: The chosen path holds a line break or a NUL byte; it was not "
                 "taken.\n");
        return false;
    }
    return true;
}

// data carries the dialog kind: non-null for save.
void h_dialog_thread(void *data) {
    bool save = data != nullptr;
    char path[H_SLOT_SIZE];
    size_t length = 0;
    if (h_ws.file_dialog(save, path, sizeof path, &length) != H_FILE_DIALOG_CHOSEN) return;
    if (!h_answer_usable(path, length)) return;
    char *slot = save ? h_save_slot : h_load_slot;
    ambit_mutex_lock(h_slot_mutex());
    std::memcpy(slot, path, length + 1);
    ambit_mutex_unlock(h_slot_mutex());
}

void h_requester_start(bool save) {
    h_slot_mutex();
    ambit_thread_create(h_dialog_thread, save ? reinterpret_cast<void *>(uintptr_t(1)) : nullptr);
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
