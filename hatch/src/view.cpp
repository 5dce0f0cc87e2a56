// The draw target and the view queries that combine it with the view
// trackers plug-ins register.
#include "h_core.h"

#include <cstring>

namespace {
HDrawTarget h_target = {800, 600, 0, nullptr, TRUE, nullptr};
}

HDrawTarget *h_draw_target() { return &h_target; }

void h_draw_target_reset() {
    h_target =
        HDrawTarget{h_platform.mode_width, h_platform.mode_height, 0, nullptr, TRUE, nullptr};
}

extern "C" {

void hatch_view_vantage(float *position) {
    const HDrawTarget &target = h_target;
    if (target.view_position != nullptr && !target.position_relative)
        memcpy(position, target.view_position, 3 * sizeof(float));

    const HViewVantageEntry *entries = nullptr;
    uint count = h_view_vantage_entries(&entries);
    if (count > 0) {
        if (target.position_relative) {
            for (uint i = 0; i < count; i++) {
                if (!entries[i].additive) {
                    entries[i].func(position);
                    break;
                }
            }
        }
        // One scratch vector for all additive trackers, as they expect.
        float scratch[3] = {0.0f, 0.0f, 2.0f};
        for (uint i = 0; i < count; i++) {
            if (!entries[i].additive) continue;
            entries[i].func(scratch);
            for (int k = 0; k < 3; k++) position[k] += scratch[k];
        }
    }

    if (target.view_position != nullptr && target.position_relative)
        for (int k = 0; k < 3; k++) position[k] += target.view_position[k];
}

void hatch_view_direction(float *matrix) {
    static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float m[16];
    memcpy(m, h_target.view_matrix != nullptr ? h_target.view_matrix : identity, sizeof(m));

    const HViewDirectionFunc *entries = nullptr;
    uint count = h_view_direction_entries(&entries);
    for (uint c = 0; c < count; c++) {
        float s[16];
        memcpy(s, identity, sizeof(s));  // a tracker that writes nothing changes nothing
        entries[c](s);
        // r[4i + j] = sum over k of m[4i + k] * s[4k + j]: the column-major product s x m.
        float r[16];
        ambit_matrix_multiply(r, s, m);
        memcpy(m, r, sizeof(m));
    }
    memcpy(matrix, m, sizeof(m));
}

}  // extern "C"
