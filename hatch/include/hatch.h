/* hatch: the platform layer. One window with its OpenGL context, one input
 * record, the three-pass frame loop, buttons, pointers, axes and users, the
 * plug-in host, audio and settings interfaces, requesters and the clipboard.
 * Compiles as C99 and as C++. */
#ifndef HATCH_H
#define HATCH_H

#include "ambit.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Input record and main loop -------------------------------------------- */

/* ---- Window, screen mode, GL lookup, draw target and view -------------------- */

/* ---- Buttons, pointers, axes and key names ------------------------------------ */

/* ---- Plug-in host --------------------------------------------------------------- */

/* ---- Audio interface ------------------------------------------------------------- */

/* ---- Settings registry ------------------------------------------------------------ */

/* ---- File requesters and clipboard ------------------------------------------------- */

/* ---- Image warp and application draw ------------------------------------------------ */

#ifdef __cplusplus
}
#endif

#endif
