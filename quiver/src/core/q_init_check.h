// A toolkit call that needs a part whose init has not run says so, once per
// part, in my_stdout.txt, instead of leaving a blank window without a word.
#pragma once

typedef enum {
    Q_INIT_TEXT = 0,     // quiver_text_init (it starts the font tables too)
    Q_INIT_OBJECTS,      // quiver_object_init
    Q_INIT_BACKGROUNDS,  // quiver_background_init
    Q_INIT_PART_COUNT
} QInitPart;

// call: the public function that needs the part. Quiet while the renderer has
// not started either (unit tests that run widgets without GL measure only).
void q_init_missing(QInitPart part, const char *call);
