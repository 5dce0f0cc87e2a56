/* A plug-in from outside the tree: finds one function in the platform's
 * table and says so, once when loaded and once from its first main callback. */
#include "ambit.h"
#include "hatch.h"

#include <stdio.h>

static uint calls;

static void main_callback(HInputState *input) {
    (void)input;
    if (calls++ == 0) {
        printf("hello_plugin: main callback\n");
        fflush(stdout);
    }
}

__attribute__((visibility("default"))) void *ambit_lib_main(AmbitFunctionList *table) {
    void (*set_main)(HMainCallback) =
        (void (*)(HMainCallback))ambit_function_list_find(table, "hatch_plugin_callback_set_main");
    if (set_main == NULL) {
        printf("hello_plugin: the function table has no hatch_plugin_callback_set_main\n");
        return NULL;
    }
    set_main(main_callback);
    printf("hello_plugin: loaded\n");
    fflush(stdout);
    return NULL;
}
