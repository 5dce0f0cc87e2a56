// Ends the program that loads it in its third frame, the way PROGRAM_END asks:
// "signal" (a segmentation fault), "status N" (exit with N). Unset, it does
// nothing. For the tests of the scripts that start programs.
#include "ambit.h"
#include "hatch.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

void program_end_main(HInputState *input) {
    if (input->frame_number < 3) return;
    const char *how = getenv("PROGRAM_END");
    if (how == nullptr) return;
    printf("program_end: %s in frame %u\n", how, input->frame_number);
    fflush(stdout);
    if (strcmp(how, "signal") == 0) raise(SIGSEGV);
    if (strncmp(how, "status ", 7) == 0) exit(atoi(how + 7));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void *ambit_lib_main(AmbitFunctionList *table) {
    typedef void (*SetMain)(HMainCallback);
    SetMain set_main = reinterpret_cast<SetMain>(
        ambit_function_list_find(table, "hatch_plugin_callback_set_main"));
    if (set_main != nullptr) set_main(program_end_main);
    return nullptr;
}
