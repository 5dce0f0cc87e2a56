// The recovery file: while the layout has unsaved changes it is written every
// few seconds beside the save file, replaced whole as Save does, so that a
// crash or a kill loses at most those seconds. A clean exit removes it; at
// start-up the editor looks for one and says where it is, for Load to open.
#pragma once

#include <string>

#include "ambit.h"

#define Q_EDITOR_RECOVERY_SUFFIX ".recovery"
// With no save file chosen yet, in the working directory.
#define Q_EDITOR_RECOVERY_DEFAULT "layout_editor.recovery"
#define Q_EDITOR_RECOVERY_INTERVAL 5.0f  // seconds between writes

// The recovery file for save_path (NULL or "": none chosen yet).
void q_editor_recovery_path(const char *save_path, std::string *out);
// Writes the layout to path; a failure is reported on standard output once,
// until a write works again, and never stops anything. TRUE when written.
boolean q_editor_recovery_write(const char *path);
// Once per frame: writes the recovery file when the layout has changes that
// are neither saved nor in the file yet and the interval has passed since the
// last write; removes the file once the layout is saved again. Allocates
// nothing unless it writes.
void q_editor_recovery_tick(const char *save_path, float delta_time);
// TRUE when a recovery file exists for save_path; its path goes to out and is
// printed on standard output.
boolean q_editor_recovery_find(const char *save_path, std::string *out);
// A clean exit: the recovery file (and the one written last, if elsewhere) goes.
void q_editor_recovery_remove(const char *save_path);
