// The recovery file: while the layout has unsaved changes it is written every
// few seconds in the working directory, replaced whole as Save does, so that a
// crash or a kill loses at most those seconds. Its name is always
// "layout_editor.recovery" or that with ".1", ".2", ... (the first free one
// when a run first writes); after the layout a note Load never reads records
// the run's process and the layout file it belongs to, so the next start
// finds it wherever the layout was saved. It goes once the layout is saved;
// an exit with unsaved changes keeps it and says so.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "ambit.h"

#define Q_EDITOR_RECOVERY_NAME "layout_editor.recovery"
#define Q_EDITOR_RECOVERY_INTERVAL 5.0f  // seconds between writes
// The note after the layout, one field a line.
#define Q_EDITOR_RECOVERY_NOTE "\n#layout_editor recovery\n"

// The file this run writes: chosen at its first write, "" before.
const std::string &q_editor_recovery_own(void);
// Writes the layout with the note for save_path (NULL or "": no file chosen)
// to path; a failure is said once, until a write works again, and never stops
// anything. TRUE when written.
boolean q_editor_recovery_write(const char *path, const char *save_path);
// Once per frame: writes the recovery file when the layout has changes that
// are neither saved nor in the file yet and the interval has passed since the
// last write; removes the file once the layout is saved again. Allocates
// nothing unless it writes.
void q_editor_recovery_tick(const char *save_path, float delta_time);
// Writes now when there is anything unsaved not yet in the file.
void q_editor_recovery_flush(const char *save_path);

// A recovery file an earlier run left.
struct QEditorRecoveryFile {
    std::string file;    // its path
    std::string layout;  // the layout file it belongs to, "" when none was chosen
    uint widgets = 0;    // widgets it holds
    time_t time = 0;     // when it was written
};
// At start-up: every recovery file of the working directory that no other
// running editor is writing, oldest first, each printed on standard output.
// The plain name is moved to the first free numbered one, so that this run's
// file never replaces it.
void q_editor_recovery_scan(std::vector<QEditorRecoveryFile> *found);
// The note of a recovery file: its layout path, the process that wrote it
// (0 when unknown); FALSE when there is no note (an older file).
boolean q_editor_recovery_note(const char *file, std::string *layout, long *pid);
// One line for the window and the output: what the file holds and for what.
std::string q_editor_recovery_describe(const QEditorRecoveryFile &file);

// The end of the run: with unsaved changes the file is brought up to date
// and kept (TRUE, and a message says where); otherwise it goes.
boolean q_editor_recovery_exit(const char *save_path);
// A run's start as far as the recovery file goes: no file of its own yet.
void q_editor_recovery_forget(void);
// Removes this run's file (the layout is saved, or was thrown away).
void q_editor_recovery_remove(const char *save_path);
