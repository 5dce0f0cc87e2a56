// The drawing path, read once from QUIVER_DRAW.
#include "q_draw_path.h"

#include "opal.h"
#include "quiver.h"

#include <cstdlib>
#include <cstring>

namespace {

// Settles which drawing path is in use and tracks which pass the remembered draw state belongs to.
// The environment is read on the first query, unless a path was set before it. State is forgotten
// at each new frame or draw id, and on every call on the reference path.
bool g_read = false;
QDrawPath g_path = Q_DRAW_FAST;
bool g_pass_seen = false;
unsigned g_frame = 0, g_draw_id = 0;

QDrawPath from_environment() {
    const char *value = std::getenv("QUIVER_DRAW");
    if (value == nullptr) return Q_DRAW_FAST;
    if (std::strcmp(value, "full_detail") == 0) return Q_DRAW_FULL_DETAIL;
    if (std::strcmp(value, "reference") == 0) return Q_DRAW_REFERENCE;
    return Q_DRAW_FAST;
}

}  // namespace

QDrawPath q_draw_path(void) {
    if (!g_read) {
        g_path = from_environment();
        g_read = true;
    }
    return g_path;
}

void q_draw_path_set(QDrawPath path) {
    g_path = path;
    g_read = true;
    // Makes the next q_draw_state_begin forget what the former path left behind.
    g_pass_seen = false;
}

void q_draw_state_begin(const HInputState *input) {
    if (q_draw_path() == Q_DRAW_REFERENCE || !g_pass_seen || input->frame_number != g_frame ||
        input->draw_id != g_draw_id) {
        o_state_forget();
        g_frame = input->frame_number;
        g_draw_id = input->draw_id;
        g_pass_seen = true;
    }
}
