// How a plug-in finds what it needs in the host's function table. The
// table's layout is fixed for separately built plug-ins, so a plug-in reads
// it itself and needs nothing of the support library but its header.
#pragma once

#include "ambit.h"

#include <cstdio>
#include <cstring>

// The function of the first entry called name, or null.
inline void *plugin_table_find(const AmbitFunctionList *table, const char *name) {
    for (uint32_t i = 0; i < table->count; i++)
        if (table->entries[i].name != nullptr && std::strcmp(table->entries[i].name, name) == 0)
            return table->entries[i].function;
    return nullptr;
}

// Looks name up into *out. A table without it is said through say (printf's
// shape) as "<who>: the function table has no <name><consequence>.\n".
template <typename F, typename Say>
bool plugin_table_lookup(const AmbitFunctionList *table, const char *name, F *out, const char *who,
                         const char *consequence, Say say) {
    *out = reinterpret_cast<F>(plugin_table_find(table, name));
    if (*out == nullptr) say("%s: the function table has no %s%s.\n", who, name, consequence);
    return *out != nullptr;
}

template <typename F>
bool plugin_table_lookup(const AmbitFunctionList *table, const char *name, F *out, const char *who,
                         const char *consequence = "") {
    return plugin_table_lookup(table, name, out, who, consequence, std::printf);
}
