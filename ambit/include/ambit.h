/* ambit: the support library under every other part of the system.
 * Basic types, dynamic libraries and the plug-in function table, directory
 * scanning, replacing a file whole, threads and mutexes, debug memory checks
 * and small math. Compiles as C99 and as C++.
 *
 * Sections:
 *   Basic types
 *   Math helpers
 *   Dynamic libraries, function table, directories
 *   Replacing a file whole
 *   Threads and mutexes
 *   Debug memory checks
 *
 * A whole program (link ambit): a plug-in table, a thread, a file saved so
 * that a crash never leaves half of it.
 *
 *   #include "ambit.h"
 *   #include <stdio.h>
 *
 *   static void hello(void) { printf("hello\n"); }
 *   static void worker(void *data) { (void)data; }
 *
 *   int main(void) {
 *       AmbitFunctionList table = {0};
 *       ambit_function_list_add(&table, (void *)hello, "hello");
 *       ((void (*)(void))ambit_function_list_find(&table, "hello"))();
 *       ambit_thread_create(worker, NULL);
 *       char error[256];
 *       const char text[] = "saved whole\n";
 *       if (!ambit_file_replace_write("notes.txt", text, sizeof text - 1, error, sizeof error))
 *           printf("%s\n", error);
 *       return 0;
 *   }
 */
#ifndef AMBIT_H
#define AMBIT_H

#include <stddef.h>
#include <stdint.h>

#include "quiver_family_version.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Basic types ---------------------------------------------------------- */

typedef uint32_t uint;   /* unsigned 32-bit */
typedef uint8_t boolean; /* 8-bit truth value: 0 false, 1 true */

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

/* ---- Version -------------------------------------------------------------- */

/* The version the libraries were built as (QUIVER_FAMILY_VERSION_TEXT of
 * their build, "0.1.0"); a program compares it with the macros it was
 * compiled with. Any pointer may be null. */
const char *ambit_version_get(uint *major, uint *minor, uint *patch);

/* ---- Math helpers --------------------------------------------------------- */

/* out = a x b for 4x4 column-major matrices (element c * 4 + r is row r,
 * column c). out must not alias a or b. */
void ambit_matrix_multiply(float *out, const float *a, const float *b);
/* Hue, saturation and value in 0..1 (hue wraps: 1.25 is 0.25) to r, g, b. */
void ambit_hsv_to_rgb(float *out, float hue, float saturation, float value);
/* r, g, b in 0..1 to hue, saturation, value in 0..1. */
void ambit_rgb_to_hsv(float *out, float red, float green, float blue);

/* ---- Dynamic libraries, function table, directories ----------------------- */

/* The named function table handed to every plug-in through its entry point
 * ambit_lib_main. Its layout is shared with separately built plug-ins: do not
 * change it. Entries stay in the order they were added and are never removed. */
typedef struct {
    void *function; /* cast back to the real function type by the caller */
    char *name;     /* the table's own copy of the name */
} AmbitFunctionEntry;

typedef struct {
    AmbitFunctionEntry *entries; /* capacity: count rounded up to a multiple of 16 */
    uint32_t count;
} AmbitFunctionList;

/* Appends function under a private copy of name. Start from a zeroed list. */
void ambit_function_list_add(AmbitFunctionList *list, void *function, const char *name);
/* The function of the first entry called name, or NULL. */
void *ambit_function_list_find(const AmbitFunctionList *list, const char *name);

/* The entry point every plug-in library exports. */
typedef void *(*AmbitLibMain)(AmbitFunctionList *table);

/* A loaded library; kept (and loaded) for the life of the process. */
typedef struct {
    void *handle;
    void *main_result;        /* what ambit_lib_main returned, not interpreted */
    AmbitFunctionList *table; /* the table it was given */
} AmbitLibrary;

/* Loads the library at path and calls its ambit_lib_main with table. A bare
 * file name is taken from the working directory, never from the system's
 * library search path. Prints "Ambit ERROR: library %s not found.\n" or
 * "Ambit ERROR: ambit_lib_main not found in %s.\n" (the library is unloaded
 * again) and returns NULL on failure. A file that is not a shared library of
 * this machine, or is cut short (program headers or segments beyond its
 * end), is not handed to the loader and counts as not found; the reason, or
 * the loader's own, goes to standard error. */
AmbitLibrary *ambit_library_load(const char *path, AmbitFunctionList *table);

/* Listing of the working directory, "." and ".." included, in file-system
 * order. Open prints "FOUND\n", or "NOT FOUND -%s- (%d %d)\n" and returns NULL. */
typedef struct AmbitDirectory AmbitDirectory;
AmbitDirectory *ambit_dir_open(void);
/* The next entry's name (UTF-8, valid until the next call), or NULL at the end. */
const char *ambit_dir_next(AmbitDirectory *directory);
void ambit_dir_close(AmbitDirectory *directory);

/* The text a plug-in library's file name contains. */
#ifdef _WIN32
#define AMBIT_LIBRARY_NAME_TEXT ".dll"
#else
#define AMBIT_LIBRARY_NAME_TEXT ".so"
#endif
/* Counts the matches of AMBIT_LIBRARY_NAME_TEXT (case-sensitive, anywhere in a
 * name, a name counted once per match) over the working directory's listing.
 * When there are at least n + 1, the name of the n-th match, cut to 63
 * characters, is put in buffer (64 bytes) and TRUE returned. Opens the
 * directory afresh, so it prints the listing's FOUND line on every call. */
boolean ambit_file_find_nth(uint n, char *buffer);

/* ---- Replacing a file whole ------------------------------------------------ */

#define AMBIT_PATH_MAX 4096

/* One replace in progress: the new content goes to temp, beside target, which
 * is renamed over target only once all of it was written. */
typedef struct {
    char target[AMBIT_PATH_MAX]; /* the file replaced: a symbolic link's destination */
    char temp[AMBIT_PATH_MAX];   /* the temporary file to write, "" when none */
    unsigned mode;               /* the old file's permissions */
    boolean keep_mode;           /* a file was there to replace */
} AmbitFileReplace;

/* Starts replacing the file at path. Through a symbolic link the file it
 * points at is replaced; a dangling link (left as it is), a directory or
 * another file that is not plain is refused. First removes the temporaries of
 * this naming (the target's name, ".tmp", a process id, "_", a number) whose
 * process no longer runs, then creates an empty one of its own. FALSE, with
 * the reason as a sentence in error (error_size bytes; error may be NULL),
 * when it cannot. */
boolean ambit_file_replace_begin(AmbitFileReplace *replace, const char *path, char *error,
                                 size_t error_size);
/* With written, gives the temporary the old file's permissions, makes it
 * durable and renames it over the target, then makes the directory durable.
 * Without written, or when any of that fails, removes the temporary and
 * leaves the old file as it was. TRUE when the file was replaced. */
boolean ambit_file_replace_end(AmbitFileReplace *replace, boolean written, char *error,
                               size_t error_size);
/* The two above around writing size bytes of data as the whole new content. */
boolean ambit_file_replace_write(const char *path, const void *data, size_t size, char *error,
                                 size_t error_size);

/* ---- Threads and mutexes --------------------------------------------------- */

/* Runs func(data) on a new detached thread; there is no way to wait for it.
 * data must stay valid until func is done with it. */
void ambit_thread_create(void (*func)(void *data), void *data);

/* A recursive mutex: the holding thread may lock it again. Never destroyed. */
typedef struct AmbitMutex AmbitMutex;
AmbitMutex *ambit_mutex_create(void);
void ambit_mutex_lock(AmbitMutex *mutex);
void ambit_mutex_unlock(AmbitMutex *mutex);

/* ---- Debug memory checks --------------------------------------------------- */

/* Checks the 32 guard bytes (0x84) behind every tracked allocation. An
 * overshoot prints "MEM ERROR: Overshoot at line %u in file %s\n" and ends the
 * process. No allocator records allocations yet, so this returns FALSE. */
boolean ambit_debug_memory_check(void);

#ifdef __cplusplus
}
#endif

#endif
