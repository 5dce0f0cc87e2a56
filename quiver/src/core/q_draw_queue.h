// Runs of the toolkit's draws sent as fewer GL draws. A caller opens a run
// around a stretch where it draws only icons, text and handles (no GL of its
// own; opal's primitives are fine, they send the queue first) and closes it.
// Inside a run icons are placed on the CPU in eye space (each with the
// normals its own frame would give) and text lines keep their CPU placement;
// consecutive draws with the same shader, uniforms, projection and state
// then go out as one draw. Nothing is reordered, so every overlap keeps its
// order. The placement inside a run is the same on every path: the reference
// path draws each item at once, so only batching tells it from the others.
// The fast path also leaves out each placed icon's triangles that face away
// from the eye: the icons are closed solids written back to front, so their
// front hides those with or without depth testing.
#pragma once

#include "quiver.h"

// Runs nest; the outermost end sends what is queued.
void q_draw_run_begin(void);
void q_draw_run_end(void);
bool q_draw_run_open(void);

// What is queued is drawn by its owner's flush. One owner at a time: a draw
// that queues under another owner sends the other's first.
typedef void (*QDrawFlush)(void);
void q_draw_queue_pending(QDrawFlush flush);
QDrawFlush q_draw_queue_owner(void);
// Sends what is queued, whoever queued it.
void q_draw_queue_flush(void);

// An icon's uniforms: the six lights, fade_a, fade_b and fade.
struct QObjectLook {
    float lights[6][4];
    float fade_a[3], fade_b[3];
    float fade;
};

// One icon, its mesh's vertices (float x3 position, float x4 normal) placed
// at (x, y, z) scaled by stretch under the current matrix, joining the queue
// (or drawn at once on the reference path); on the fast path without the
// triangles facing away from the projection's eye.
void q_draw_queue_icon(HInputState *input, const QObjectLook &look, const OArrayPool *pool,
                       const OArraySection *section, float x, float y, float z,
                       const float *stretch);
// Icon draws merged so far (for tests: counts, not timings).
uint64_t q_draw_queue_icon_draws(void);

// object.cpp: the icon shader made current with look's uniforms and blend,
// pool bound (client memory) and count vertices from its start drawn under
// the identity model-view and projection.
void q_object_placed_draw(const QObjectLook &look, OArrayPool *pool, const float *projection,
                          uint count);
