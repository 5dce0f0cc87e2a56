/* A plug-in built on its own, outside the project's build, against the two
 * public headers only (wine_e2e.sh compiles it with the cross compiler): it
 * lists the names of the function table the host hands it. */
#include "ambit.h"

#include <stdio.h>

__declspec(dllexport) void *ambit_lib_main(AmbitFunctionList *table) {
    uint32_t i;
    printf("listing: %u names\n", (unsigned)table->count);
    for (i = 0; i < table->count; i++)
        printf("listing: %s %s\n", table->entries[i].name,
               table->entries[i].function != NULL ? "set" : "NULL");
    fflush(stdout);
    return NULL;
}
