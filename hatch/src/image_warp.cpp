// Image warp: plug-ins that take over the draw pass and draw the application
// into framebuffers of their own through hatch_plugin_application_draw. The
// "Post Plugin" setting chooses which one runs.
#include "h_plugin_host.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct HImageWarpEntry {
    HImageWarpCallback func;
    void *context;     // shares objects with the main context
    const char *name;  // the plug-in's string, not copied
};

std::vector<HImageWarpEntry> h_warp_list;
// Warps known when start-up completed "Post Plugin"; later ones are ignored.
uint h_warps_at_startup = 0;
uint h_post_plugin_id = 0;
// Context of the warp selected for the running draw pass (null: main context).
void *h_warp_context_current = nullptr;
// Option names handed to the settings registry, which keeps the pointers.
std::vector<const char *> h_post_plugin_options;

}  // namespace

void h_image_warp_list_clear() {
    h_warp_list.clear();
    h_warps_at_startup = 0;
    h_warp_context_current = nullptr;
}

void h_post_plugin_setting_create() {
    h_post_plugin_id = hatch_settings_create(0, "Post Plugin", 0, nullptr);
}

void h_post_plugin_setting_complete() {
    h_warps_at_startup = (uint)h_warp_list.size();
    if (h_warps_at_startup == 0) {
        h_settings_remove(h_post_plugin_id);
        return;
    }
    // Never freed: the registry keeps these pointers for the life of the process.
    h_post_plugin_options.clear();
    for (const HImageWarpEntry &warp : h_warp_list) h_post_plugin_options.push_back(warp.name);
    h_post_plugin_options.push_back("None");
    h_settings_make_select(h_post_plugin_id, h_warps_at_startup + 1, h_post_plugin_options.data(),
                           h_warps_at_startup);
}

bool h_image_warp_draw(HInputState *input) {
    if (h_warps_at_startup == 0) return false;
    uint selected = hatch_settings_select_get(h_post_plugin_id);
    if (selected >= h_warps_at_startup) return false;
    const HImageWarpEntry &warp = h_warp_list[selected];
    h_warp_context_current = warp.context;
    h_context_make_current(warp.context);
    if (warp.func(input)) input->draw_id++;
    return input->draw_id > 0;
}

extern "C" {

void hatch_plugin_callback_set_image_warp(HImageWarpCallback func, const char *name) {
    if (h_warp_list.size() == h_warp_list.capacity()) h_warp_list.reserve(h_warp_list.size() + 16);
    void *context = h_ws.context_create_shared();
    if (context == nullptr) {
        h_fatal("Hatch: ERROR: h_create_context\n");
    }
    h_warp_list.push_back(HImageWarpEntry{func, context, name});
    h_context_make_current(context);
}

void hatch_plugin_application_draw(uint framebuffer, uint width, uint height, float *view_position,
                                   boolean position_relative, float *view_matrix) {
    void *user = nullptr;
    HActionFunc action = h_action_func_get(&user);
    if (action == nullptr) return;
    HInputState *input = hatch_get_input_state();
    uint window_width = 0, window_height = 0;
    h_client_size_get(&window_width, &window_height);

    HDrawTarget *target = h_draw_target();
    target->view_width = width != 0 ? width : window_width;
    target->view_height = height != 0 ? height : window_height;
    target->view_position = view_position;
    target->position_relative = position_relative;
    target->view_matrix = view_matrix;
    target->framebuffer = framebuffer;

    h_context_make_current(nullptr);
    h_report(stdout, "DRAW %u %u\n", input->draw_id, framebuffer);
    h_framebuffer_bind_real(framebuffer);
    input->mode = HAM_DRAW;
    action(input, user);

    h_gl_flush();
    h_context_make_current(h_warp_context_current);
    input->draw_id++;
    h_draw_target_reset();
}

}  // extern "C"
