// Picking the binding at start-up: the first of the build's bindings that
// connects, or the one HATCH_PLATFORM names.
#include "h_window_system.h"

#include <cstdlib>
#include <cstring>

// Until hatch_init picks, the first binding answers what needs no connection
// (requesters, clock); its table is constant, so it is ready before this copy.
HWindowSystem h_ws = *h_window_systems[0];

bool h_ws_select(std::string *why) {
    size_t count = 0;
    while (h_window_systems[count] != nullptr) count++;
    const char *forced = std::getenv("HATCH_PLATFORM");
    // A build with one binding has nothing to choose from.
    if (count > 1 && forced != nullptr && forced[0] != '\0') {
        for (size_t i = 0; i < count; i++) {
            if (std::strcmp(h_window_systems[i]->name, forced) != 0) continue;
            std::string reason;
            if (h_window_systems[i]->connect(&reason)) {
                h_ws = *h_window_systems[i];
                return true;
            }
            *why = "HATCH_PLATFORM=" + std::string(forced) + ": " + reason;
            return false;
        }
        std::string names;
        for (size_t i = 0; i < count; i++)
            names += std::string(i ? ", " : "") + h_window_systems[i]->name;
        *why = "HATCH_PLATFORM=" + std::string(forced) + " names no window system of this build (" +
               names + ").";
        return false;
    }
    why->clear();
    for (size_t i = 0; i < count; i++) {
        std::string reason;
        if (h_window_systems[i]->connect(&reason)) {
            h_ws = *h_window_systems[i];
            return true;
        }
        if (!reason.empty()) *why += std::string(why->empty() ? "" : " ") + reason;
    }
    return false;
}
