// Background surfaces: what the toolkit's own widgets, the tests and the
// benchmarks reach behind the public calls.
#pragma once

#include "quiver.h"

#include <cstdint>

// The triangle batch of free shapes and ring segments: vertex_count surface
// vertices of QUIVER_BACKGROUND_VERTEX_FLOATS floats each.
const float *q_background_batch(uint *vertex_count);
inline uint q_background_batch_triangles() {
    uint count;
    q_background_batch(&count);
    return count / 3;
}

// The six intensities of one light set (QUIVER_BACKGROUND_LIGHTS_*).
float *q_background_intensities(uint set);
// Moves the six intensities once for this frame (the rule of the lights; the
// image set looks at the first button only). FALSE when already done.
bool q_background_intensities_update(HInputState *input, uint set);

// The colour wheel pool: 64 slices of (rim, rim, centre), position float x3
// and colour float x4, for the colour wheel widget. Null before init.
OArrayPool *q_background_color_wheel_pool(void);
OShader *q_background_surface_shader(void);
OShader *q_background_image_shader(void);

// Called by every surface draw with its vertices (also without GL, so the
// geometry is seen in unit tests); null to stop.
typedef void (*QSurfaceDrawObserver)(const float *vertices, uint vertex_count);
void q_background_surface_observer_set(QSurfaceDrawObserver observer);
// Called by every image quad draw with the model-view matrix it is drawn
// under (the unit square scaled and placed) and the uv transform.
typedef void (*QImageDrawObserver)(const float *model_view, const float *uv_transform);
void q_background_image_observer_set(QImageDrawObserver observer);

// What reached GL from the background calls.
struct QBackgroundCounters {
    uint64_t draws;            // glDrawArrays calls
    uint64_t uniform_uploads;  // glUniform*ARB calls (the matrices are opal's)
};
QBackgroundCounters &q_background_counters();

// Forgets the gesture state (pointer grabs, controller grabs), the light
// intensities and the batch, for tests.
void q_background_state_reset(void);
void q_background_gestures_reset(void);

// One ring segment into the batch (angles in degrees, clockwise from +y);
// FALSE when the batch has no room for its four triangles.
bool q_background_ring_segment(float cx, float cy, float start, float span, float radius,
                               float thickness, float phase, float px, float py, float alpha);

// Appends whole triangles to the batch; FALSE (nothing added) when they
// would take it past QUIVER_BACKGROUND_BATCH_TRIANGLES.
bool q_background_batch_append(const float *vertices, uint vertex_count);
// Draws the unit image quad under the current matrix with the image shader,
// its lights, the texture and the uv transform (u, v, u scale, v scale).
void q_background_image_quad_draw(HInputState *input, uint texture, const float *uv_transform);
// TRUE in an event pass while a pointer holds its first button over id.
boolean q_background_held(HInputState *input, void *id);
