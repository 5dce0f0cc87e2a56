/* Test plug-in: reports the table it was given through the table's own
 * "ambit_test_note" entry, as a real plug-in reaches its host. */
#include "ambit.h"

#include <string.h>

void *ambit_lib_main(AmbitFunctionList *table) {
    uint32_t i;
    for (i = 0; i < table->count; i++) {
        if (strcmp(table->entries[i].name, "ambit_test_note") == 0) {
            void (*note)(AmbitFunctionList *) =
                (void (*)(AmbitFunctionList *))table->entries[i].function;
            note(table);
            break;
        }
    }
    return (void *)0x5eed;
}
