// The resolver: for every pointer, the element nearest to it.
//
// Per pointer the rule is a walk from the newest element to the oldest:
// points and lines are taken when strictly nearer than the best so far
// (starting at 0.02 squared), a triangle or quad containing the pointer stops
// the walk. Here the walk is turned inside out so each element is read once
// for all pointers: the pointers are lanes sorted by x, a point or line only
// visits the lanes within reach of its x range, and polygons visit them all.
// Each lane still sees the elements in the same order, so the answers are
// the ones of the plain walk.
#include "q_element_resolve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint kChunk = 8;           // lanes per inner loop, so it vectorises
constexpr float kMargin = 0.021f;    // reach plus room for rounding

struct Lanes {
    alignas(32) float px[QUIVER_ELEMENT_POINTERS];
    alignas(32) float py[QUIVER_ELEMENT_POINTERS];
    alignas(32) float best[QUIVER_ELEMENT_POINTERS];
    alignas(32) int hit[QUIVER_ELEMENT_POINTERS];
    alignas(32) int done[QUIVER_ELEMENT_POINTERS];
    uint8_t pointer[QUIVER_ELEMENT_POINTERS];  // pointer index of each lane
    uint live;   // lanes [0, live) are sorted by px and still searching at the start
    uint total;  // lanes holding a pointer
    uint padded; // total rounded up to a whole chunk
};

void lanes_setup(Lanes &l, const HPointer *pointers, uint count) {
    uint order[QUIVER_ELEMENT_POINTERS];
    uint live = 0, dead = 0;
    uint dead_order[QUIVER_ELEMENT_POINTERS];
    for (uint i = 0; i < count; i++) {
        // A pointer at NaN is over nothing: no distance or sign test passes.
        if (std::isnan(pointers[i].pointer_x) || std::isnan(pointers[i].pointer_y)) dead_order[dead++] = i;
        else order[live++] = i;
    }
    std::sort(order, order + live, [&](uint a, uint b) { return pointers[a].pointer_x < pointers[b].pointer_x; });
    std::memcpy(order + live, dead_order, dead * sizeof(uint));
    l.live = live;
    l.total = count;
    l.padded = (count + kChunk - 1) / kChunk * kChunk;
    for (uint k = 0; k < l.padded; k++) {
        bool searching = k < live;
        l.px[k] = searching ? pointers[order[k]].pointer_x : 0;
        l.py[k] = searching ? pointers[order[k]].pointer_y : 0;
        l.best[k] = searching ? Q_ELEMENT_REACH : -1.0f;
        l.hit[k] = -1;
        l.done[k] = searching ? 0 : 1;
        l.pointer[k] = uint8_t(k < count ? order[k] : 0);
    }
}

// The whole chunks covering the lanes whose x lies in [x0, x1].
void lane_range(const Lanes &l, float x0, float x1, uint *first, uint *end) {
    const float *lo = std::lower_bound(l.px, l.px + l.live, x0);
    const float *hi = std::upper_bound(lo, l.px + l.live, x1);
    *first = uint(lo - l.px) / kChunk * kChunk;
    *end = std::min(l.padded, (uint(hi - l.px) + kChunk - 1) / kChunk * kChunk);
}

void take_if_nearer(Lanes &l, uint k, float d, int element) {
    bool take = d < l.best[k];
    l.best[k] = take ? d : l.best[k];
    l.hit[k] = take ? element : l.hit[k];
}

void test_point(Lanes &l, const float *g, int element) {
    uint first, end;
    lane_range(l, g[0] - kMargin, g[0] + kMargin, &first, &end);
    float x = g[0], y = g[1];
    for (uint c = first; c < end; c += kChunk)
        for (uint j = 0; j < kChunk; j++) {
            uint k = c + j;
            float dx = l.px[k] - x, dy = l.py[k] - y;
            take_if_nearer(l, k, dx * dx + dy * dy, element);
        }
}

void test_line(Lanes &l, const float *g, int element) {
    float ax = g[0], ay = g[1], dx = g[3] - g[0], dy = g[4] - g[1];
    float length2 = dx * dx + dy * dy;
    // a line of no length is measured as the point it is
    float inverse = length2 > 0 ? 1.0f / length2 : 0.0f;
    uint first, end;
    lane_range(l, std::fmin(g[0], g[3]) - kMargin, std::fmax(g[0], g[3]) + kMargin, &first, &end);
    for (uint c = first; c < end; c += kChunk)
        for (uint j = 0; j < kChunk; j++) {
            uint k = c + j;
            float t = ((l.px[k] - ax) * dx + (l.py[k] - ay) * dy) * inverse;
            t = t < 0 ? 0 : (t > 1 ? 1 : t);
            float ex = ax + t * dx - l.px[k], ey = ay + t * dy - l.py[k];
            take_if_nearer(l, k, ex * ex + ey * ey, element);
        }
}

// Inside a polygon the lane stops: it keeps what it found, else the polygon.
void stop_if_inside(Lanes &l, uint k, bool inside, int element) {
    bool stop = inside && l.done[k] == 0;
    l.hit[k] = stop && l.hit[k] < 0 ? element : l.hit[k];
    l.best[k] = stop ? -1.0f : l.best[k];
    l.done[k] = stop ? 1 : l.done[k];
}

bool triangle_contains(const float *g, float px, float py) {
    float t1 = (py - g[1]) * (g[0] - g[3]) + (px - g[0]) * (g[4] - g[1]);
    float t2 = (py - g[1]) * (g[6] - g[0]) + (px - g[0]) * (g[1] - g[7]);
    float t3 = (py - g[4]) * (g[3] - g[6]) + (px - g[3]) * (g[7] - g[4]);
    return (t1 > 0 && t2 > 0 && t3 > 0) || (!(t1 > 0) && t2 < 0 && t3 < 0);
}

void test_triangle(Lanes &l, const float *g, int element) {
    for (uint c = 0; c < l.padded; c += kChunk)
        for (uint j = 0; j < kChunk; j++) stop_if_inside(l, c + j, triangle_contains(g, l.px[c + j], l.py[c + j]), element);
}

void test_quad(Lanes &l, const float *g, int element) {
    for (uint c = 0; c < l.padded; c += kChunk)
        for (uint j = 0; j < kChunk; j++) stop_if_inside(l, c + j, q_quad_contains(g, l.px[c + j], l.py[c + j]), element);
}

bool all_stopped(const Lanes &l) {
    int done = 1;
    for (uint k = 0; k < l.live; k++) done &= l.done[k];
    return done != 0;
}

}  // namespace

bool q_quad_contains(const float *g, float px, float py) {
    float q1 = (py - g[1]) * (g[0] - g[3]) + (px - g[0]) * (g[4] - g[1]);
    float q2 = (py - g[1]) * (g[9] - g[0]) + (px - g[0]) * (g[1] - g[10]);
    float q3 = (py - g[7]) * (g[3] - g[6]) + (px - g[6]) * (g[7] - g[4]);
    float q4 = (py - g[7]) * (g[6] - g[9]) + (px - g[6]) * (g[10] - g[7]);
    return (q1 > 0 && q2 > 0 && q3 > 0 && q4 > 0) || (!(q1 > 0) && q2 < 0 && q3 < 0 && q4 < 0);
}

void q_element_nearest(const QElement *list, uint count, const HPointer *pointers, uint pointer_count, int *hits) {
    for (uint i = 0; i < pointer_count; i++) hits[i] = -1;
    if (pointer_count == 0 || count == 0) return;
    Lanes l;
    lanes_setup(l, pointers, pointer_count);
    for (uint i = count; i-- > 0 && l.live > 0;) {
        const QElement &e = list[i];
        switch (e.kind) {
        case QUIVER_ELEMENT_POINT:
            test_point(l, e.geometry, int(i));
            break;
        case QUIVER_ELEMENT_LINE:
            test_line(l, e.geometry, int(i));
            break;
        case QUIVER_ELEMENT_TRIANGLE:
            test_triangle(l, e.geometry, int(i));
            if (all_stopped(l)) l.live = 0;
            break;
        case QUIVER_ELEMENT_QUAD:
            test_quad(l, e.geometry, int(i));
            if (all_stopped(l)) l.live = 0;
            break;
        default:  // surfaces and unknown kinds are not under any pointer
            break;
        }
    }
    for (uint k = 0; k < l.total; k++) hits[l.pointer[k]] = l.hit[k];
}

float q_fast_inverse_sqrt(float s) {
    int32_t bits;
    std::memcpy(&bits, &s, sizeof(bits));
    bits = 0x5f3759df - (bits >> 1);
    float y;
    std::memcpy(&y, &bits, sizeof(y));
    y = y * (1.5f - 0.5f * s * y * y);
    y = y * (1.5f - 0.5f * s * y * y);
    return y;
}
