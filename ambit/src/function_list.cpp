// The named function table handed to plug-ins. Its layout is fixed by the
// header; memory comes from the C heap because the table outlives everything.
#include "ambit.h"
#include "report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr uint32_t kEntryStep = 16;
}

extern "C" void ambit_function_list_add(AmbitFunctionList *list, void *function, const char *name) {
    // No capacity is stored: a count that is a multiple of 16 means the array is full or not yet
    // there. The 17th add finds count 16 and grows it to 32; on a zeroed list realloc of null
    // allocates the first 16.
    if (list->count % kEntryStep == 0) {
        void *grown =
            std::realloc(list->entries, sizeof(AmbitFunctionEntry) * (list->count + kEntryStep));
        if (grown == nullptr) {
            ambit::report(stdout, "Ambit ERROR: out of memory adding %s to the function list.\n",
                          name);
            return;
        }
        // Stored before the name is copied, since realloc may have freed the old array even if the
        // next allocation fails.
        list->entries = static_cast<AmbitFunctionEntry *>(grown);
    }
    size_t length = std::strlen(name) + 1;
    char *copy = static_cast<char *>(std::malloc(length));
    if (copy == nullptr) {
        ambit::report(stdout, "Ambit ERROR: out of memory adding %s to the function list.\n", name);
        return;
    }
    std::memcpy(copy, name, length);
    list->entries[list->count].function = function;
    list->entries[list->count].name = copy;
    // Raised last, so a failed add leaves no half-filled entry for the search.
    list->count++;
}

extern "C" void *ambit_function_list_find(const AmbitFunctionList *list, const char *name) {
    // Searched from the front: a later entry under the same name is kept but not returned.
    for (uint32_t i = 0; i < list->count; i++)
        if (std::strcmp(list->entries[i].name, name) == 0) return list->entries[i].function;
    return nullptr;
}
