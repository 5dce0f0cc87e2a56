// A real window and GL context for a test or benchmark process, drawn into
// and read back without a main loop. hatch opens it in a fresh working
// directory (it writes its logs there and loads plug-ins from it); the
// standard streams are handed back to the runner afterwards.
#ifndef GL_SESSION_H
#define GL_SESSION_H

#include "ambit.h"

#include <string>

struct GlSessionOptions {
    const char *name;  // window title; also names the scratch directory
    uint width, height;
    // More start-up after o_init whose output belongs in my_stdout.txt; may be null.
    void (*more_init)(void);
};

// Makes the scratch directory, calls hatch_init and o_init (then more_init).
// When printed is given it receives what start-up wrote to my_stdout.txt.
// False, with a message on stderr, when no scratch directory could be made;
// nothing is started then.
bool gl_session_start(const GlSessionOptions &options, std::string *printed = nullptr);

#endif
