// The resolver: for every pointer, the element nearest to it.
//
// Per pointer the rule is a walk from the newest element to the oldest:
// points and lines are taken when strictly nearer than the best so far
// (starting at 0.02 squared), a triangle or quad containing the pointer stops
// the walk. Here the walk is turned inside out so each element is read once
// for all pointers: the pointers are lanes sorted by x, a point or line only
// visits the lanes within reach of its x range (found by binary search), a
// convex quad the lanes within its x range, any other polygon every lane.
// Each lane still sees the elements in the same order, so the answers are
// the ones of the plain walk.
#include "q_element_resolve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kMargin = 0.021f;  // reach plus room for rounding

struct Lanes {
    float px[QUIVER_ELEMENT_POINTERS];
    float py[QUIVER_ELEMENT_POINTERS];
    float best[QUIVER_ELEMENT_POINTERS];  // -1 once the lane has stopped
    int hit[QUIVER_ELEMENT_POINTERS];
    uint8_t pointer[QUIVER_ELEMENT_POINTERS];  // pointer index of each lane
    uint live;             // lanes [0, live) are sorted by px and searching at the start
    uint total;            // lanes holding a pointer
    uint stopped;          // lanes of [0, live) that met a polygon
    float x0, x1, y0, y1;  // bounds of the live lanes, widened by the reach
};

void lanes_setup(Lanes &l, const HPointer *pointers, uint count) {
    uint order[QUIVER_ELEMENT_POINTERS];
    uint live = 0, dead = count;
    for (uint i = 0; i < count; i++) {
        // A pointer at NaN is over nothing: no distance or sign test passes.
        if (std::isnan(pointers[i].pointer_x) || std::isnan(pointers[i].pointer_y))
            order[--dead] = i;
        else
            order[live++] = i;
    }
    std::sort(order, order + live,
              [&](uint a, uint b) { return pointers[a].pointer_x < pointers[b].pointer_x; });
    l.live = live;
    l.total = count;
    l.stopped = 0;
    l.x0 = l.y0 = INFINITY;
    l.x1 = l.y1 = -INFINITY;
    for (uint k = 0; k < count; k++) {
        l.px[k] = pointers[order[k]].pointer_x;
        l.py[k] = pointers[order[k]].pointer_y;
        l.best[k] = k < live ? Q_ELEMENT_REACH : -1.0f;
        l.hit[k] = -1;
        l.pointer[k] = uint8_t(order[k]);
        if (k < live) {
            l.x0 = std::fmin(l.x0, l.px[k] - kMargin);
            l.x1 = std::fmax(l.x1, l.px[k] + kMargin);
            l.y0 = std::fmin(l.y0, l.py[k] - kMargin);
            l.y1 = std::fmax(l.y1, l.py[k] + kMargin);
        }
    }
}

// Whether anything in [x0, x1] x [y0, y1] can be near a lane: one cheap,
// well-predicted test that keeps the common single pointer fast.
bool near_lanes(const Lanes &l, float x0, float x1, float y0, float y1) {
    return x1 >= l.x0 && x0 <= l.x1 && y1 >= l.y0 && y0 <= l.y1;
}

// The first lane whose x is at least x0; the lanes in reach follow it.
uint first_lane(const Lanes &l, float x0) {
    return uint(std::lower_bound(l.px, l.px + l.live, x0) - l.px);
}

void take_if_nearer(Lanes &l, uint k, float d, int element) {
    if (d < l.best[k]) {
        l.best[k] = d;
        l.hit[k] = element;
    }
}

void test_point(Lanes &l, const float *g, int element) {
    float x = g[0], y = g[1], x1 = x + kMargin;
    if (!near_lanes(l, x, x, y, y)) return;
    for (uint k = first_lane(l, x - kMargin); k < l.live && l.px[k] <= x1; k++) {
        float dx = l.px[k] - x, dy = l.py[k] - y;
        if (std::fabs(dy) > kMargin) continue;
        take_if_nearer(l, k, dx * dx + dy * dy, element);
    }
}

void test_line(Lanes &l, const float *g, int element) {
    float ax = g[0], ay = g[1], dx = g[3] - g[0], dy = g[4] - g[1];
    float length2 = dx * dx + dy * dy;
    // a line of no length is measured as the point it is
    float inverse = length2 > 0 ? 1.0f / length2 : 0.0f;
    float x1 = std::fmax(g[0], g[3]) + kMargin;
    float y0 = std::fmin(g[1], g[4]) - kMargin, y1 = std::fmax(g[1], g[4]) + kMargin;
    if (!near_lanes(l, std::fmin(g[0], g[3]), std::fmax(g[0], g[3]), y0, y1)) return;
    for (uint k = first_lane(l, std::fmin(g[0], g[3]) - kMargin); k < l.live && l.px[k] <= x1;
         k++) {
        if (l.py[k] < y0 || l.py[k] > y1) continue;
        float t = ((l.px[k] - ax) * dx + (l.py[k] - ay) * dy) * inverse;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        float ex = ax + t * dx - l.px[k], ey = ay + t * dy - l.py[k];
        take_if_nearer(l, k, ex * ex + ey * ey, element);
    }
}

struct TriangleContains {
    bool operator()(const float *g, float px, float py) const {
        float t1 = (py - g[1]) * (g[0] - g[3]) + (px - g[0]) * (g[4] - g[1]);
        float t2 = (py - g[1]) * (g[6] - g[0]) + (px - g[0]) * (g[1] - g[7]);
        float t3 = (py - g[4]) * (g[3] - g[6]) + (px - g[3]) * (g[7] - g[4]);
        return (t1 > 0 && t2 > 0 && t3 > 0) || (!(t1 > 0) && t2 < 0 && t3 < 0);
    }
};

struct QuadContains {
    bool operator()(const float *g, float px, float py) const {
        float q1 = (py - g[1]) * (g[0] - g[3]) + (px - g[0]) * (g[4] - g[1]);
        float q2 = (py - g[1]) * (g[9] - g[0]) + (px - g[0]) * (g[1] - g[10]);
        float q3 = (py - g[7]) * (g[3] - g[6]) + (px - g[6]) * (g[7] - g[4]);
        float q4 = (py - g[7]) * (g[6] - g[9]) + (px - g[6]) * (g[10] - g[7]);
        return (q1 > 0 && q2 > 0 && q3 > 0 && q4 > 0) || (!(q1 > 0) && q2 < 0 && q3 < 0 && q4 < 0);
    }
};

// Inside a polygon a lane stops: it keeps what it found, else the polygon.
// Lanes [first, live) up to x = x1 are tested.
template <typename Contains>
void test_polygon(Lanes &l, const float *g, int element, Contains contains, uint first = 0,
                  float x1 = INFINITY) {
    for (uint k = first; k < l.live && l.px[k] <= x1; k++) {
        if (l.best[k] < 0 || !contains(g, l.px[k], l.py[k])) continue;
        if (l.hit[k] < 0) l.hit[k] = element;
        l.best[k] = -1.0f;
        l.stopped++;
    }
}

// A quad whose corners turn the same way at each corner, clearly, is convex:
// its inside test then passes only within its bounds (x0, x1, y0, y1), so
// only the lanes there are tested. Any other quad (crossed, folded,
// degenerate) tests all.
bool convex_bounds(const float *g, float *bounds) {
    float sign = 0, scale = 1;
    bounds[0] = bounds[1] = g[0];
    bounds[2] = bounds[3] = g[1];
    for (int i = 0; i < 4; i++) {
        const float *a = g + i * 3, *b = g + (i + 1) % 4 * 3, *c = g + (i + 2) % 4 * 3;
        float ux = b[0] - a[0], uy = b[1] - a[1], vx = c[0] - b[0], vy = c[1] - b[1];
        float turn = ux * vy - uy * vx;
        // corners sharper or flatter than about half a degree go the long way
        if (!(turn * turn > 1e-4f * (ux * ux + uy * uy) * (vx * vx + vy * vy))) return false;
        if (sign != 0 && (turn > 0) != (sign > 0)) return false;
        sign = turn;
        bounds[0] = std::fmin(bounds[0], b[0]);
        bounds[1] = std::fmax(bounds[1], b[0]);
        bounds[2] = std::fmin(bounds[2], b[1]);
        bounds[3] = std::fmax(bounds[3], b[1]);
        scale = std::fmax(scale, std::fmax(std::fabs(b[0]), std::fabs(b[1])));
    }
    // A point this far outside is clearly outside some edge's line, even at
    // the sharpest corner allowed, far beyond the rounding of the edge signs.
    float margin = 1e-3f * scale;
    bounds[0] -= margin, bounds[1] += margin, bounds[2] -= margin, bounds[3] += margin;
    return true;
}

void test_quad(Lanes &l, const float *g, int element) {
    float b[4];
    if (!convex_bounds(g, b)) {
        test_polygon(l, g, element, QuadContains());
    } else if (near_lanes(l, b[0], b[1], b[2], b[3])) {
        test_polygon(l, g, element, QuadContains(), first_lane(l, b[0]), b[1]);
    }
}

}  // namespace

bool q_quad_contains(const float *g, float px, float py) { return QuadContains()(g, px, py); }

void q_element_nearest(const QElement *list, uint count, const HPointer *pointers,
                       uint pointer_count, int *hits) {
    for (uint i = 0; i < pointer_count; i++) hits[i] = -1;
    if (pointer_count == 0 || count == 0) return;
    Lanes l;
    lanes_setup(l, pointers, pointer_count);
    for (uint i = count; i-- > 0 && l.stopped < l.live;) {
        const QElement &e = list[i];
        switch (e.kind) {
            case QUIVER_ELEMENT_POINT:
                test_point(l, e.geometry, int(i));
                break;
            case QUIVER_ELEMENT_LINE:
                test_line(l, e.geometry, int(i));
                break;
            case QUIVER_ELEMENT_TRIANGLE:
                test_polygon(l, e.geometry, int(i), TriangleContains());
                break;
            case QUIVER_ELEMENT_QUAD:
                test_quad(l, e.geometry, int(i));
                break;
            default:  // surfaces and unknown kinds are not under any pointer
                break;
        }
    }
    for (uint k = 0; k < l.total; k++) hits[l.pointer[k]] = l.hit[k];
}

float q_fast_inverse_sqrt(float s) { return o_fast_inverse_sqrt(s); }
