// Inside the 3D icons: the pointer light table and the proximity rule, kept
// apart from GL so they can be checked without a display, and counters of
// what the draws sent to GL.
#pragma once

#include "quiver.h"

#include "icon_meshes.h"

#include <cstdint>

#define Q_OBJECT_LIGHTS 256 /* one light per pointer index */

struct QObjectLight {
    float x, y;
    float intensity;
};

// Once per frame (when frame_number differs from the last update): every
// pointer's light follows it, rising towards 1 while its first button is
// down (factor 5 dt), rising a little while it moves, decaying otherwise;
// entries from pointer_count on decay.
void q_object_lights_update(const HInputState *input);
const QObjectLight *q_object_lights(void);
// Back to zero intensities and frame 0, as at start-up.
void q_object_lights_reset(void);

// How flat an icon at (x, y, z) of the model-view matrix top (16 floats,
// column-major) is drawn: 0 full depth, towards 1 pressed flat. Pointers
// near its projected centre bring it up; flatness 1 keeps it at 0.
float q_object_flattening(const float *top, float x, float y, float z, const HInputState *input,
                          float flatness);

// What the icon draws sent to GL since start-up.
struct QObjectCounters {
    uint64_t draws;            // glDrawArrays calls
    uint64_t uniform_uploads;  // glUniform calls of the icon shader (matrices not included)
    uint64_t shader_sets;      // o_shader_set calls
};
const QObjectCounters *q_object_counters(void);

// The icon pool and one icon's section (null before quiver_object_init or
// for numbers from 82 on).
OArrayPool *q_object_pool(void);
// The pool every level of every icon is drawn from, the full meshes again
// among them (null before quiver_object_init).
OArrayPool *q_object_level_pool(void);
const OArraySection *q_object_section(uint icon);
OShader *q_object_shader(void);

// Levels of detail. A draw on the fast path takes the lightest level that
// looks like the full mesh at the icon's width in pixels for its eye class
// (detail_sizes.h, q_detail_cone: how far its z axis is off the line of
// sight, in both the view and the icon's own space, so a front level is
// drawn only within its cone); the other paths, unknown icons and large
// icons take level 0, the full mesh.
uint q_object_level(uint icon, float pixels, uint eye_class);
// Where a level's triangles are in q_object_level_pool; null before
// quiver_object_init or out of range.
const OArraySection *q_object_level_section(uint icon, uint level);
uint q_object_light_texture(void);
