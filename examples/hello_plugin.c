/* A plug-in: the platform loads every library in the program's working
 * folder whose name contains ".so" and calls its ambit_lib_main with the
 * platform's function table. This one asks for a main callback, run once a
 * frame before the program's event pass, and says hello in the first. */
#include "ambit.h"
#include "hatch.h"

#include <stdio.h>

static void main_callback(HInputState *input) {
    if (input->frame_number == 1) {
        printf("hello_plugin: frame 1, %u pointers\n", input->pointer_count);
        fflush(stdout);
    }
}

__attribute__((visibility("default"))) void *ambit_lib_main(AmbitFunctionList *table) {
    void (*set_main)(HMainCallback) =
        (void (*)(HMainCallback))ambit_function_list_find(table, "hatch_plugin_callback_set_main");
    if (set_main == NULL) return NULL;
    set_main(main_callback);
    printf("hello_plugin: loaded\n");
    return NULL;
}
