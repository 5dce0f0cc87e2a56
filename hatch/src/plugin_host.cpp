// Plug-in host: the callback lists that plug-ins fill through the function
// table (main, event pump, view vantage, view direction) and their dispatch
// from the frame loop and the window procedure.
#include "h_plugin_host.h"

#include <cstdio>
#include <vector>

namespace {

// Registries grow in fixed steps of 16 and never shrink.
template <typename T>
void h_list_append(std::vector<T> &list, const T &entry) {
    if (list.size() == list.capacity()) list.reserve(list.size() + 16);
    list.push_back(entry);
}

struct HEventPumpEntry {
    HEventPumpCallback func;
    uint filter;
    boolean consume;
};

std::vector<HMainCallback> h_main_list;
std::vector<HEventPumpEntry> h_event_pump_list;
std::vector<HViewVantageEntry> h_vantage_list;
std::vector<HViewDirectionFunc> h_direction_list;

AmbitFunctionList h_function_table = {nullptr, 0};
// Loaded libraries stay loaded, and their records held, for the whole process
// (never destroyed, so they stay reachable while the process exits).
std::vector<AmbitLibrary *> *const h_loaded_libraries = new std::vector<AmbitLibrary *>;

}  // namespace

AmbitFunctionList *h_plugin_table() { return &h_function_table; }

void h_plugin_lists_clear() {
    h_main_list.clear();
    h_event_pump_list.clear();
    h_vantage_list.clear();
    h_direction_list.clear();
    h_image_warp_list_clear();
    h_audio_reset();
}

void h_plugins_load() {
    char name[64];
    for (uint n = 0; ambit_file_find_nth(n, name); n++) {
        h_report(stdout, "Loading: %s ",
                 name);  // flushed: a crash inside the load must not lose it
        AmbitLibrary *library = ambit_library_load(name, h_plugin_table());
        if (library != nullptr) {
            h_loaded_libraries->push_back(library);
            h_report(stdout, "%s succeded.\n", name);
        } else {
            h_report(stdout, "%s failed.\n", name);
        }
    }
}

void h_plugin_main_callbacks_run(HInputState *input) {
    // Indexed so that a callback may register another one while we walk.
    for (size_t i = 0; i < h_main_list.size(); i++) h_main_list[i](input);
}

bool h_event_pump_dispatch(HInputState *input, const HMessage &message) {
    for (size_t i = 0; i < h_event_pump_list.size(); i++) {
        HEventPumpEntry entry = h_event_pump_list[i];
        if (entry.filter == (uint)-1 || entry.filter == (uint)message.wparam) {
            entry.func(input, h_ws.native_window(), message.message, message.wparam,
                       message.lparam);
            return entry.consume != FALSE;
        }
    }
    return false;
}

uint h_view_vantage_entries(const HViewVantageEntry **entries) {
    *entries = h_vantage_list.data();
    return (uint)h_vantage_list.size();
}

uint h_view_direction_entries(const HViewDirectionFunc **entries) {
    *entries = h_direction_list.data();
    return (uint)h_direction_list.size();
}

extern "C" {

void hatch_plugin_callback_set_main(HMainCallback func) { h_list_append(h_main_list, func); }

void hatch_plugin_callback_set_event_pump(uint filter, boolean consume, HEventPumpCallback func) {
    h_list_append(h_event_pump_list, HEventPumpEntry{func, filter, consume});
}

void hatch_plugin_callback_set_view_vantage(HViewVantageCallback func, boolean additive) {
    h_list_append(h_vantage_list, HViewVantageEntry{func, additive});
}

void hatch_plugin_callback_set_view_direction(HViewDirectionCallback func) {
    h_list_append(h_direction_list, func);
}

int hatch_plugin_context_type_get(void) { return h_context_type_get(); }

void *hatch_plugin_windows_window_handle_get(void) { return h_ws.native_window(); }

}  // extern "C"
