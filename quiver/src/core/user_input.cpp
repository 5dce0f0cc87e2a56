// Buttons and sticks as every layer reads them (see q_user_input.h).
#include "quiver.h"

#include "q_user_input.h"

// An index outside the table, or a null table, yields all ones instead of a read out of bounds.
uint q_button_code(uint index) {
    return hatch_buttons != nullptr && index < HATCH_BUTTON_COUNT ? hatch_buttons[index].code
                                                                  : uint(-1);
}

// The first matching axis of type 1 wins at once; otherwise the earliest other match, or null. The
// result points into input's own array.
const HAxis *q_user_stick(const HInputState *input, uint user) {
    const HAxis *any = nullptr;
    for (uint i = 0; input->axes != nullptr && i < input->axis_count; i++) {
        const HAxis &axis = input->axes[i];
        if (axis.name[0] == 0 || axis.user_id != user || axis.dimensions == 1) continue;
        if (axis.type == 1) return &axis;
        if (any == nullptr) any = &axis;
    }
    return any;
}

// A button held in both states gives false, so one press counts once.
bool q_face_a_edge(uint user, boolean &down, boolean &last) {
    hatch_button_get_up_down(user, &down, &last, q_button_code(HATCH_BUTTON_FACE_A));
    return down && !last;
}
