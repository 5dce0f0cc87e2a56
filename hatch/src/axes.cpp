// Analogue axes of plug-ins: an array growing in steps of 16 that never
// shrinks; axis_count reaches up to the highest slot in use.
#include "h_core.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
// Hands out slots in the shared input state's axis array, where an empty name marks a slot as
// free. Plug-ins allocate a slot, set its values by index and free it; slots never move, so an
// index stays valid while others come and go.
constexpr uint H_AXIS_GROWTH = 16;
uint h_axis_capacity = 0;
}  // namespace

void h_axes_reset() {
    HInputState *input = hatch_get_input_state();
    free(input->axes);
    input->axes = nullptr;
    input->axis_count = 0;
    h_axis_capacity = 0;
}

extern "C" {

uint hatch_plugin_axis_allocate(uint user_id, const char *name, uint type, uint dimensions) {
    HInputState *input = hatch_get_input_state();
    uint slot = 0;
    while (slot < input->axis_count && input->axes[slot].name[0] != '\0') slot++;
    // Reached only when all slots are taken: with 16 in use, capacity becomes 32. If realloc
    // fails, the old array is still intact.
    if (slot == h_axis_capacity) {
        void *grown = realloc(input->axes, (h_axis_capacity + H_AXIS_GROWTH) * sizeof(HAxis));
        if (grown == nullptr) return (uint)-1;
        input->axes = (HAxis *)grown;
        h_axis_capacity += H_AXIS_GROWTH;
    }
    HAxis &axis = input->axes[slot];
    axis.user_id = user_id;
    axis.axis[0] = axis.axis[1] = axis.axis[2] = 0.0f;
    axis.type = type;
    axis.dimensions = dimensions;
    strncpy(axis.name, name != nullptr ? name : "", H_NAME_MAX - 1);
    axis.name[H_NAME_MAX - 1] = '\0';
    // Refilling a gap, say slot 2 of 5, must not lower the count.
    input->axis_count = std::max(input->axis_count, slot + 1);
    return slot;
}

void hatch_plugin_axis_set(uint axis, float x, float y, float z) {
    HInputState *input = hatch_get_input_state();
    if (axis >= input->axis_count) return;
    float *values = input->axes[axis].axis;
    values[0] = x;
    values[1] = y;
    values[2] = z;
}

void hatch_plugin_axis_free(uint axis) {
    HInputState *input = hatch_get_input_state();
    if (axis >= input->axis_count) return;
    input->axes[axis].name[0] = '\0';
    // Of axes 0 to 2, freeing 1 keeps the count at 3; freeing 2 then drops it to 1.
    while (input->axis_count > 0 && input->axes[input->axis_count - 1].name[0] == '\0')
        input->axis_count--;
}

}  // extern "C"
