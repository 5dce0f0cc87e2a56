/* ambit: the support library under every other part of the system.
 * Basic types, dynamic libraries and the plug-in function table, directory
 * scanning, threads and mutexes, debug memory checks and small math.
 * Compiles as C99 and as C++. */
#ifndef AMBIT_H
#define AMBIT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Basic types ---------------------------------------------------------- */

typedef uint32_t uint;    /* unsigned 32-bit */
typedef uint8_t boolean;  /* 8-bit truth value: 0 false, 1 true */

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

/* ---- Math helpers --------------------------------------------------------- */

/* ---- Dynamic libraries, function table, directories ----------------------- */

/* ---- Threads and mutexes --------------------------------------------------- */

/* ---- Debug memory checks --------------------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif
