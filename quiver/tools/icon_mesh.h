// A small triangle-list builder for the icon generator: solids made of
// spheres, cylinders, cones, tori, bevelled extrusions of outlines and bands
// between two outlines. Every vertex is 7 floats: position, normal and the
// colour blend w (0: the icon's first colour, 1: its second).
//
// Levels of detail: the solids read detail() to thin out their segments
// round a curve and across tubes and balls (only so far that the outline
// seen from the front stays: an even count keeps the widest ring), and note
// in detail().error how far, in icon units, the thinned shape strays from
// the full one at most; their corners facing the eye are pushed out so the
// thinned surface straddles the full one in depth (straddling).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace icon {

constexpr float kPi = 3.14159265358979f;

struct V3 {
    float x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(V3 a) { return std::sqrt(dot(a, a)); }
inline V3 normalized(V3 a) {
    float l = length(a);
    return l > 1e-12f ? a * (1.0f / l) : V3{0, 0, 1};
}

// What the solids being built are thinned by, and the widest gap noted so far.
struct Detail {
    float around = 1;  // segments round a curve: 1 full, 0.5 half, ...
    float across = 1;  // segments across a tube, pole to pole of a ball
    float error = 0;   // icon units
};
inline Detail &detail() {
    static Detail d;
    return d;
}
// A segment count thinned by factor, never below minimum (nor above full).
inline int detailed(int full, int minimum, float factor) {
    if (factor >= 1) return full;
    return std::max(std::min(full, minimum), int(std::lround(float(full) * factor)));
}
// How far the chords of a circle of radius r cut into it with n segments round it.
inline float sagitta(float r, float n) { return r * (1 - std::cos(kPi / n)); }
// Notes the gap of a circle of radius r drawn with n instead of full segments round it.
inline void note_thinned(float r, float full, float n) {
    if (n < full) detail().error = std::max(detail().error, sagitta(std::fabs(r), n));
}
struct P2 {
    float x = 0, y = 0;
};
using Outline = std::vector<P2>;

// Rotation (columns are where local x, y, z go), uniform scale, then translation.
struct Frame {
    V3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    float scale = 1;
    V3 origin;
    V3 point(V3 p) const { return origin + (x * p.x + y * p.y + z * p.z) * scale; }
    V3 direction(V3 n) const { return x * n.x + y * n.y + z * n.z; }
    Frame then(const Frame &inner) const {  // this frame applied after inner
        Frame f;
        f.x = direction(inner.x);
        f.y = direction(inner.y);
        f.z = direction(inner.z);
        f.scale = scale * inner.scale;
        f.origin = point(inner.origin);
        return f;
    }
};

inline Frame translate(float x, float y, float z) {
    Frame f;
    f.origin = {x, y, z};
    return f;
}
inline Frame rotate_z(float degrees) {
    float a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    Frame f;
    f.x = {c, s, 0};
    f.y = {-s, c, 0};
    return f;
}
inline Frame rotate_x(float degrees) {
    float a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    Frame f;
    f.y = {0, c, s};
    f.z = {0, -s, c};
    return f;
}
inline Frame rotate_y(float degrees) {
    float a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    Frame f;
    f.x = {c, 0, -s};
    f.z = {s, 0, c};
    return f;
}
inline Frame scaled(float s) {
    Frame f;
    f.scale = s;
    return f;
}
// A frame whose local z runs along axis (any roll).
inline Frame along(V3 axis) {
    Frame f;
    f.z = normalized(axis);
    V3 helper = std::fabs(f.z.x) < 0.9f ? V3{1, 0, 0} : V3{0, 1, 0};
    f.x = normalized(cross(helper, f.z));
    f.y = cross(f.z, f.x);
    return f;
}

struct Mesh {
    std::vector<float> data;
    std::vector<Frame> frames{Frame{}};

    const Frame &frame() const { return frames.back(); }
    // Builds what body adds inside a further frame.
    void with(const Frame &f, const std::function<void()> &body) {
        frames.push_back(frame().then(f));
        body();
        frames.pop_back();
    }
    size_t vertex_count() const { return data.size() / 7; }

    void vertex(V3 p, V3 n, float w) {
        V3 q = frame().point(p), m = normalized(frame().direction(n));
        data.insert(data.end(), {q.x, q.y, q.z, m.x, m.y, m.z, w});
    }
    void triangle(V3 a, V3 b, V3 c, V3 na, V3 nb, V3 nc, float w) {
        vertex(a, na, w);
        vertex(b, nb, w);
        vertex(c, nc, w);
    }
    // A flat triangle whose normal points away from inside.
    void facet(V3 a, V3 b, V3 c, V3 inside, float w) {
        V3 n = normalized(cross(b - a, c - a));
        if (dot(n, (a + b + c) * (1.0f / 3) - inside) < 0) n = n * -1;
        triangle(a, b, c, n, n, n, w);
    }
    // Quad a b c d (in order round its edge) with per-corner normals.
    void quad(V3 a, V3 b, V3 c, V3 d, V3 na, V3 nb, V3 nc, V3 nd, float w) {
        triangle(a, b, c, na, nb, nc, w);
        triangle(a, c, d, na, nc, nd, w);
    }
    void flat_quad(V3 a, V3 b, V3 c, V3 d, V3 inside, float w) {
        facet(a, b, c, inside, w);
        facet(a, c, d, inside, w);
    }
};

// What a thinned polygon's corners are pushed out by so that it straddles
// the full one in depth (corners to edge middles span the same depths about
// the same middle) rather than lying inside it: where scene lines meet the
// surface, its depth strays half as far. Only as far as the corner faces
// +z (the eye in front), so corners on the outline seen from the front stay
// where they are. c and c_full are the cosines of half a segment's angle,
// thinned and full; outward the corner's direction from the centre.
inline float straddling(const Mesh &m, V3 outward, float c, float c_full) {
    if (c >= c_full) return 1;
    const float facing = std::fabs(normalized(m.frame().direction(outward)).z);
    return 1 + ((1 + c_full) / (1 + c) - 1) * facing;
}

// ---- Round solids --------------------------------------------------------------

inline void sphere(Mesh &m, V3 c, float r, float w, int segments = 8, int rings = 5) {
    const int full_segments = segments, full_rings = rings;
    segments = detailed(segments, 6, detail().around);
    if (rings % 2 == 0) rings = 2 * detailed(rings / 2, 1, detail().across);
    note_thinned(r * m.frame().scale, float(full_segments), float(segments));
    note_thinned(r * m.frame().scale, float(2 * full_rings), float(2 * rings));
    const float thin = std::cos(kPi / float(segments)) * std::cos(kPi / float(2 * rings)),
                full = std::cos(kPi / float(full_segments)) * std::cos(kPi / float(2 * full_rings));
    auto at = [&](int i, int j) {
        float u = 2 * kPi * float(i) / float(segments), v = kPi * float(j) / float(rings);
        return V3{std::cos(u) * std::sin(v), std::sin(u) * std::sin(v), std::cos(v)};
    };
    auto on = [&](V3 a) { return c + a * (r * straddling(m, a, thin, full)); };
    for (int j = 0; j < rings; j++)
        for (int i = 0; i < segments; i++) {
            V3 a = at(i, j), b = at(i + 1, j), d = at(i, j + 1), e = at(i + 1, j + 1);
            if (j > 0) m.triangle(on(a), on(d), on(b), a, d, b, w);
            if (j < rings - 1) m.triangle(on(b), on(d), on(e), b, d, e, w);
        }
}

// A solid of revolution about local z: profile points (radius, z) from one
// end to the other; normals from the profile's slopes. A radius of 0 closes it.
inline void lathe(Mesh &m, const std::vector<P2> &profile, float w, int segments = 16,
                  bool smooth = true) {
    size_t n = profile.size();
    const int full_segments = segments;
    segments = detailed(segments, 6, detail().around);
    for (const P2 &p : profile)
        note_thinned(p.x * m.frame().scale, float(full_segments), float(segments));
    const float thin = std::cos(kPi / float(segments)), full = std::cos(kPi / float(full_segments));
    for (size_t k = 0; k + 1 < n; k++) {
        P2 p = profile[k], q = profile[k + 1];
        // outward normal of the segment in the (r, z) plane
        float dr = q.x - p.x, dz = q.y - p.y, l = std::hypot(dr, dz);
        if (l < 1e-9f) continue;
        // the profile runs bottom to top, so its right-hand side faces outward
        float nr = dz / l, nz = -dr / l;
        for (int i = 0; i < segments; i++) {
            float u0 = 2 * kPi * float(i) / float(segments);
            float u1 = 2 * kPi * float(i + 1) / float(segments);
            V3 d0{std::cos(u0), std::sin(u0), 0}, d1{std::cos(u1), std::sin(u1), 0};
            const float s0 = straddling(m, d0, thin, full), s1 = straddling(m, d1, thin, full);
            V3 a = d0 * (p.x * s0) + V3{0, 0, p.y}, b = d1 * (p.x * s1) + V3{0, 0, p.y};
            V3 c = d1 * (q.x * s1) + V3{0, 0, q.y}, d = d0 * (q.x * s0) + V3{0, 0, q.y};
            V3 n0 = d0 * nr + V3{0, 0, nz}, n1 = d1 * nr + V3{0, 0, nz};
            if (!smooth) {
                V3 mid = (d0 + d1) * 0.5f;
                n0 = n1 = mid * nr + V3{0, 0, nz};
            }
            if (p.x > 1e-9f && q.x > 1e-9f)
                m.quad(a, b, c, d, n0, n1, n1, n0, w);
            else if (p.x > 1e-9f)
                m.triangle(a, b, c, n0, n1, n1, w);
            else if (q.x > 1e-9f)
                m.triangle(a, c, d, n0, n1, n0, w);
        }
    }
}

// Cylinder from a to b, with flat caps and a small rounded edge.
inline void cylinder(Mesh &m, V3 a, V3 b, float r, float w, int segments = 12) {
    V3 axis = b - a;
    float h = length(axis), e = std::min(r * 0.25f, h * 0.2f);
    Frame f = along(axis);
    f.origin = a;
    m.with(f, [&] {
        lathe(m, {{0, 0}, {r - e, 0}, {r, e}, {r, h - e}, {r - e, h}, {0, h}}, w, segments);
    });
}

// Cone with its base at a and its tip at b.
inline void cone(Mesh &m, V3 a, V3 b, float r, float w, int segments = 12) {
    Frame f = along(b - a);
    f.origin = a;
    float h = length(b - a);
    m.with(f, [&] { lathe(m, {{0, 0}, {r, 0}, {0, h}}, w, segments); });
}

// Torus about local z: ring radius R, tube radius r, from angle a0 to a1 in
// degrees (counter-clockwise from +x); open arcs end in round caps.
inline void torus(Mesh &m, float R, float r, float a0, float a1, float w, int segments = 20,
                  int sides = 6) {
    if (r < 0.05f) sides = std::min(sides, 6);  // thin tubes need few sides
    const int full_sides = sides, full_segments = segments;
    if (sides % 2 == 0) sides = 2 * detailed(sides / 2, 2, detail().across);
    segments = detailed(segments, 8, detail().around);
    note_thinned(r * m.frame().scale, float(full_sides), float(sides));
    note_thinned((R + r) * m.frame().scale, float(full_segments), float(segments));
    float span = (a1 - a0) * kPi / 180, start = a0 * kPi / 180;
    bool closed = std::fabs(a1 - a0) >= 359.9f;
    auto steps = [&](int count) {
        return std::max(2, int(std::ceil(float(count) * std::fabs(span) / (2 * kPi))));
    };
    int n = steps(segments);
    const float thin_side = std::cos(kPi / float(sides)),
                full_side = std::cos(kPi / float(full_sides));
    const float thin_step = std::cos(span / float(2 * n)),
                full_step = std::cos(span / float(2 * steps(full_segments)));
    auto at = [&](int i, int j, V3 *normal) {
        float u = start + span * float(i) / float(n), v = 2 * kPi * float(j) / float(sides);
        V3 radial{std::cos(u), std::sin(u), 0};
        *normal = radial * std::cos(v) + V3{0, 0, std::sin(v)};
        const float tube = r * straddling(m, *normal, thin_side, full_side);
        const float out = straddling(m, radial, thin_step, full_step);
        return radial * ((R + tube * std::cos(v)) * out) + V3{0, 0, tube * std::sin(v)};
    };
    for (int i = 0; i < n; i++)
        for (int j = 0; j < sides; j++) {
            V3 na, nb, nc, nd;
            V3 a = at(i, j, &na), b = at(i + 1, j, &nb), c = at(i + 1, j + 1, &nc),
               d = at(i, j + 1, &nd);
            m.quad(a, b, c, d, na, nb, nc, nd, w);
        }
    if (!closed)
        for (float u : {start, start + span}) {
            V3 radial{std::cos(u), std::sin(u), 0};
            sphere(m, radial * R, r, w, full_sides, full_sides / 2 + 1);
        }
}

// ---- Extrusions -----------------------------------------------------------------

inline float cross2(P2 o, P2 a, P2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

inline float signed_area(const Outline &p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); i++) {
        P2 u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

// Ear clipping of a simple counter-clockwise outline: index triples.
inline std::vector<std::array<int, 3>> triangulate(const Outline &p) {
    std::vector<int> left(p.size());
    for (size_t i = 0; i < p.size(); i++) left[i] = int(i);
    std::vector<std::array<int, 3>> out;
    size_t guard = 0;
    while (left.size() > 3 && guard++ < p.size() * p.size()) {
        bool clipped = false;
        for (size_t k = 0; k < left.size(); k++) {
            int i0 = left[(k + left.size() - 1) % left.size()], i1 = left[k],
                i2 = left[(k + 1) % left.size()];
            if (cross2(p[i0], p[i1], p[i2]) <= 1e-9f) continue;
            bool empty = true;
            for (int j : left) {
                if (j == i0 || j == i1 || j == i2) continue;
                if (cross2(p[i0], p[i1], p[j]) >= 0 && cross2(p[i1], p[i2], p[j]) >= 0 &&
                    cross2(p[i2], p[i0], p[j]) >= 0) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.push_back({i0, i1, i2});
            left.erase(left.begin() + long(k));
            clipped = true;
            break;
        }
        if (!clipped) break;
    }
    if (left.size() == 3) out.push_back({left[0], left[1], left[2]});
    return out;
}

// Moves every corner of a counter-clockwise outline inward by d.
inline Outline inset(const Outline &p, float d) {
    Outline out(p.size());
    size_t n = p.size();
    for (size_t i = 0; i < n; i++) {
        P2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
        float l1 = std::hypot(b.x - a.x, b.y - a.y), l2 = std::hypot(c.x - b.x, c.y - b.y);
        P2 n1{(b.y - a.y) / l1, -(b.x - a.x) / l1}, n2{(c.y - b.y) / l2, -(c.x - b.x) / l2};
        P2 mid{n1.x + n2.x, n1.y + n2.y};
        float ml = std::hypot(mid.x, mid.y);
        if (ml < 1e-6f) mid = n1, ml = 1;
        mid = {mid.x / ml, mid.y / ml};
        float reach = d / std::max(0.35f, mid.x * n1.x + mid.y * n1.y);
        out[i] = {b.x - mid.x * reach, b.y - mid.y * reach};
    }
    return out;
}

// The outward direction at each corner (smooth walls) of a counter-clockwise outline.
inline std::vector<V3> corner_normals(const Outline &p) {
    std::vector<V3> out(p.size());
    size_t n = p.size();
    for (size_t i = 0; i < n; i++) {
        P2 a = p[(i + n - 1) % n], c = p[(i + 1) % n];
        out[i] = normalized(V3{c.y - a.y, -(c.x - a.x), 0});
    }
    return out;
}

// The outline extruded from z = -depth to +depth, its front edges bevelled by
// bevel (the back is seen seldom and stays square); the faces take w_face,
// the walls and bevels w_side. Smooth walls suit round outlines, flat ones
// sharp corners.
inline void extrude(Mesh &m, Outline p, float depth, float bevel, float w_face, float w_side,
                    bool smooth = false) {
    if (signed_area(p) < 0) std::reverse(p.begin(), p.end());
    size_t n = p.size();
    Outline inner = bevel > 0 ? inset(p, bevel) : p;
    auto tris = triangulate(p);
    for (float side : {1.0f, -1.0f}) {
        const Outline &face = side > 0 ? inner : p;
        V3 normal{0, 0, side};
        for (auto &t : tris) {
            V3 a{face[t[0]].x, face[t[0]].y, side * depth};
            V3 b{face[t[1]].x, face[t[1]].y, side * depth};
            V3 c{face[t[2]].x, face[t[2]].y, side * depth};
            m.triangle(a, b, c, normal, normal, normal, w_face);
        }
    }
    std::vector<V3> smooth_normals = corner_normals(p);
    float top = depth - std::max(0.0f, bevel);
    V3 up{0, 0, 1};
    for (size_t i = 0; i < n; i++) {
        size_t j = (i + 1) % n;
        V3 flat = normalized(V3{p[j].y - p[i].y, -(p[j].x - p[i].x), 0});
        V3 ni = smooth ? smooth_normals[i] : flat, nj = smooth ? smooth_normals[j] : flat;
        V3 a{p[i].x, p[i].y, top}, b{p[j].x, p[j].y, top};
        V3 c{p[j].x, p[j].y, -depth}, d{p[i].x, p[i].y, -depth};
        m.quad(a, d, c, b, ni, ni, nj, nj, w_side);
        if (bevel <= 0) continue;
        V3 ti{inner[i].x, inner[i].y, depth}, tj{inner[j].x, inner[j].y, depth};
        m.quad(a, b, tj, ti, normalized(ni + up), normalized(nj + up), normalized(nj + up),
               normalized(ni + up), w_side);
    }
}

// The band between two outlines of equal length (outer[i] faces inner[i]),
// extruded like extrude; closed joins the last pair to the first, otherwise
// both ends get a flat wall. Rings, gears, arcs and crescents.
inline void band(Mesh &m, const Outline &outer, const Outline &inner, bool closed, float depth,
                 float bevel, float w_face, float w_side) {
    size_t n = outer.size();
    auto lift = [](P2 p, float z) { return V3{p.x, p.y, z}; };
    auto toward = [&](P2 from, P2 to, float d) {
        float l = std::hypot(to.x - from.x, to.y - from.y);
        float t = l > 1e-9f ? std::min(d, l * 0.45f) / l : 0;
        return P2{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
    };
    bevel = std::max(0.0f, bevel);
    float top = depth - bevel;
    size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; i++) {
        size_t j = (i + 1) % n;
        P2 oi = toward(outer[i], inner[i], bevel), oj = toward(outer[j], inner[j], bevel);
        P2 ii = toward(inner[i], outer[i], bevel), ij = toward(inner[j], outer[j], bevel);
        V3 centre = lift({(outer[i].x + inner[j].x) * 0.5f, (outer[i].y + inner[j].y) * 0.5f}, 0);
        V3 up{0, 0, 1}, down{0, 0, -1};
        m.quad(lift(oi, depth), lift(oj, depth), lift(ij, depth), lift(ii, depth), up, up, up, up,
               w_face);
        m.quad(lift(outer[i], -depth), lift(outer[j], -depth), lift(inner[j], -depth),
               lift(inner[i], -depth), down, down, down, down, w_face);
        for (int k = 0; k < 2; k++) {
            const Outline &edge = k == 0 ? outer : inner;
            P2 ti = k == 0 ? oi : ii, tj = k == 0 ? oj : ij;
            m.flat_quad(lift(edge[i], top), lift(edge[j], top), lift(edge[j], -depth),
                        lift(edge[i], -depth), centre, w_side);
            if (bevel > 0)
                m.flat_quad(lift(edge[i], top), lift(edge[j], top), lift(tj, depth),
                            lift(ti, depth), centre, w_side);
        }
    }
    if (closed) return;
    for (size_t e : {size_t(0), n - 1}) {
        size_t next = e == 0 ? 1 : n - 2;
        V3 inside = lift(
            {(outer[next].x + inner[next].x) * 0.5f, (outer[next].y + inner[next].y) * 0.5f}, 0);
        m.flat_quad(lift(outer[e], top), lift(inner[e], top), lift(inner[e], -depth),
                    lift(outer[e], -depth), inside, w_side);
        if (bevel <= 0) continue;
        P2 o = toward(outer[e], inner[e], bevel), i = toward(inner[e], outer[e], bevel);
        m.flat_quad(lift(outer[e], top), lift(inner[e], top), lift(i, depth), lift(o, depth),
                    inside, w_side);
    }
}

// ---- Outlines --------------------------------------------------------------------

// Points on a circle from a0 to a1 degrees (counter-clockwise), count points.
// Thinned, it keeps both ends and at most 120 degrees between points.
inline Outline arc(float cx, float cy, float r, float a0, float a1, int count) {
    Outline out;
    const int full = count - 1;
    const int fewest = std::max(1, int(std::ceil(std::fabs(a1 - a0) / 120 - 1e-4f)));
    count = detailed(full, fewest, detail().around) + 1;
    // per segment of span d the gap is that of a circle of 360 / d segments
    float round = 360 / std::max(1e-3f, std::fabs(a1 - a0));
    note_thinned(r, float(full) * round, float(count - 1) * round);
    for (int i = 0; i < count; i++) {
        float a = (a0 + (a1 - a0) * float(i) / float(count - 1)) * kPi / 180;
        out.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return out;
}
inline Outline circle(float cx, float cy, float r, int count = 20) {
    Outline out = arc(cx, cy, r, 0, 360, count + 1);
    out.pop_back();
    return out;
}
inline Outline rect(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}
// A rectangle with rounded corners of radius r.
inline Outline rounded_rect(float x0, float y0, float x1, float y1, float r, int steps = 2) {
    Outline out;
    P2 centres[4] = {{x1 - r, y0 + r}, {x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}};
    for (int c = 0; c < 4; c++) {
        Outline a = arc(centres[c].x, centres[c].y, r, -90 + 90 * c, 90 * c, steps + 1);
        out.insert(out.end(), a.begin(), a.end());
    }
    return out;
}
// A bar of the given width from a to b (a thick line).
inline Outline bar(P2 a, P2 b, float width) {
    float dx = b.x - a.x, dy = b.y - a.y, l = std::hypot(dx, dy);
    float nx = -dy / l * width * 0.5f, ny = dx / l * width * 0.5f;
    return {{a.x - nx, a.y - ny}, {b.x - nx, b.y - ny}, {b.x + nx, b.y + ny}, {a.x + nx, a.y + ny}};
}
inline Outline transformed(Outline p, float scale, float dx, float dy, float degrees = 0) {
    float a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    for (P2 &q : p) q = {dx + scale * (c * q.x - s * q.y), dy + scale * (s * q.x + c * q.y)};
    return p;
}

}  // namespace icon
