// Test plug-in: publishes four settings while it loads, two of them toggles
// (type 0) with a select and a plug-in kind between them, so that "the i-th
// toggle" differs from "the i-th setting". Every frame it compares the
// toggles with the frame before and prints each change to standard output:
//   Test toggles: <name> is now <0|1>
#include "ambit.h"
#include "hatch.h"
#include "plugin_table.h"

#include <stdio.h>

namespace {

struct TogglesHost {
    uint (*settings_create)(uint type, const char *name, uint option_count, const char **options);
    uint (*settings_count)(void);
    uint (*settings_type)(uint id);
    const char *(*settings_name)(uint id);
    boolean (*toggle_get)(uint id);
    void (*callback_set_main)(HMainCallback func);
};

TogglesHost host;

template <typename F>
bool lookup(const AmbitFunctionList *table, const char *name, F *out) {
    return plugin_table_lookup(table, name, out, "Test toggles");
}

constexpr uint kWatched = 64;
boolean last_value[kWatched];
bool have_last = false;

void watch_toggles(HInputState *) {
    uint count = host.settings_count();
    if (count > kWatched) count = kWatched;
    for (uint id = 0; id < count; id++) {
        if (host.settings_type(id) != 0) continue;
        boolean value = host.toggle_get(id) ? TRUE : FALSE;
        if (have_last && value != last_value[id]) {
            printf("Test toggles: %s is now %u\n", host.settings_name(id), unsigned(value));
            fflush(stdout);
        }
        last_value[id] = value;
    }
    have_last = true;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void *ambit_lib_main(AmbitFunctionList *table) {
    if (!lookup(table, "hatch_settings_create", &host.settings_create) ||
        !lookup(table, "hatch_settings_count", &host.settings_count) ||
        !lookup(table, "hatch_settings_type", &host.settings_type) ||
        !lookup(table, "hatch_settings_name", &host.settings_name) ||
        !lookup(table, "hatch_settings_toggle_get", &host.toggle_get) ||
        !lookup(table, "hatch_plugin_callback_set_main", &host.callback_set_main))
        return nullptr;
    const char *levels[] = {"Low", "High"};
    host.settings_create(0, "Test Toggle A", 0, nullptr);
    host.settings_create(1, "Test Select", 2, levels);
    host.settings_create(7, "Test Number", 0, nullptr);
    host.settings_create(0, "Test Toggle B", 0, nullptr);
    host.callback_set_main(watch_toggles);
    return nullptr;
}
