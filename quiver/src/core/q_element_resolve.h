// The hit tests behind the element list, shared by registration and resolution.
#ifndef Q_ELEMENT_RESOLVE_H
#define Q_ELEMENT_RESOLVE_H

#include "quiver.h"

// Best squared pointer distance that still counts as over an element (0.02 squared).
#define Q_ELEMENT_REACH 0.0004f

// Whether (x, y) is inside the quad of the projected corners (P, Q, R, S as
// x, y, depth triples), by the four edge signs.
bool q_quad_contains(const float *corners, float x, float y);

// For each of the first pointer_count pointers, the index of the element
// under it (newest first, polygons stop the walk), or -1.
void q_element_nearest(const QElement *list, uint count, const HPointer *pointers,
                       uint pointer_count, int *hits);

// The point that stands for an element of this kind: a point's position, a
// line's midpoint, the centre recorded for triangles and quads (x, y, depth).
void q_element_representative(uint kind, const float *geometry, float *out);

// Forgets the list, the pointer results and the users' focus, as at process
// start. For test fixtures that start the platform again in one process: its
// frame numbers start again at 0, and a list left from an earlier run's frame
// 0 would otherwise be taken for the new frame 0's and grown.
void q_element_state_reset(void);

// 1/sqrt(s) by the bit trick, refined twice.
float q_fast_inverse_sqrt(float s);

#endif
