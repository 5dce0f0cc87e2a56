// The "needs init" message, once per toolkit part.
#include "q_init_check.h"

#include "opal.h"

#include <cstdio>

namespace {

const char *const kInitNames[Q_INIT_PART_COUNT] = {"quiver_text_init", "quiver_object_init",
                                                   "quiver_background_init"};
bool g_said[Q_INIT_PART_COUNT] = {};

}  // namespace

void q_init_missing(QInitPart part, const char *call) {
    // o_init makes the renderer's shaders: without them no drawing was meant.
    if (part >= Q_INIT_PART_COUNT || g_said[part] || o_shader_color_primitive == nullptr) return;
    g_said[part] = true;
    std::printf(
        "QUIVER Error: %s draws nothing until %s has run (after o_init, before the "
        "main loop); this is said once.\n",
        call, kInitNames[part]);
    std::fflush(stdout);
}
