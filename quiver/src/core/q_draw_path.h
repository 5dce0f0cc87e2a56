// Which way the toolkit draws its icons and glyphs. The fast path is what
// programs use; the other two exist so picture tests can compare against them:
// full detail turns levels of detail off and keeps every other saving, the
// reference path draws item by item at full detail from client memory.
// QUIVER_DRAW=fast|full_detail|reference in the environment picks one at
// start (fast when unset or unknown); tests may also set it directly.
#ifndef Q_DRAW_PATH_H
#define Q_DRAW_PATH_H

#include "hatch.h"

enum QDrawPath { Q_DRAW_FAST, Q_DRAW_FULL_DETAIL, Q_DRAW_REFERENCE };

QDrawPath q_draw_path(void);
void q_draw_path_set(QDrawPath path);

// Called by each of the toolkit's draws before it sets GL state. On the
// reference path opal forgets everything it remembers, so that draw sends
// all its state; otherwise what opal sent holds within one draw pass and is
// forgotten when the frame number or the draw pass (draw_id: image warp
// plug-ins draw the program several times a frame) changes, since the
// program sets state of its own between passes.
void q_draw_state_begin(const HInputState *input);

#endif
