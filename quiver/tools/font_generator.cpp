// Builds the toolkit's vector font tables from a TrueType font.
//
//   quiver_font_generator <font.ttf> <out.cpp> [vertex budget]
//
// Run by hand; its output (quiver/data/font_glyphs.cpp) is committed so the
// normal build needs neither FreeType nor the font.
//
// Outlines are flattened finely, simplified to a common tolerance (chosen by
// bisection so the whole vertex table stays within the budget), triangulated
// with the GLU tessellator (non-zero winding, so holes come out right) and
// scaled so a capital "H" is one unit high. Each glyph is shifted so its ink
// starts at x = 0. Edge profiles are measured on the fine outline.
//
// The same outlines also come simplified to the coarser tolerances of
// kLevelTolerances, for text drawn too small to show the full detail; the
// metrics (edge profiles) are the full font's only. A level keeps only points
// of the full outline and refines it where two samples of one multisampled
// pixel could flip together (see coarsen).
//
// The scale is uniform, so descenders keep the font's own depth ("p" reaches
// about -0.29, not -0.43): the toolkit places and hit-tests text only by its
// baseline, its cap height (field lines at half a unit) and its advances, and
// stretching the parts below the baseline would only misshape g, p, q and y.
#include "ambit.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <GL/glu.h>
#include "tool_options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Point {
    double x, y;
};
using Contour = std::vector<Point>;

constexpr int kCurveSteps = 24;       // fine flattening; simplification thins it out
constexpr int kDefaultBudget = 6537;  // vertex table size to stay at or under
// The coarser levels' tolerances in glyph units (QUIVER_FONT_LEVELS of them).
constexpr double kLevelTolerances[] = {0.004, 0.005, 0.0055};
// The largest cap height in pixels each level is made for (see coarsen).
constexpr double kLevelCaps[] = {12, 10, 6};
constexpr int kLevels = int(sizeof kLevelTolerances / sizeof kLevelTolerances[0]);

// Band limits in glyph units, top band first. The top band starts above the
// lower-case x-height (about 0.75) so round letters do not reach into it.
constexpr double kBandTop[4] = {1e9, 0.8, 0.5, 0.2};
constexpr double kBandBottom[4] = {0.8, 0.5, 0.2, -1e9};

// Codes 128-159 are control codes in Latin-1; they get the printable
// characters Windows code page 1252 puts there, and codes that page leaves
// undefined get the replacement character.
constexpr unsigned kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

unsigned code_to_unicode(unsigned code) {
    if (code >= 128 && code < 160) return kCp1252High[code - 128];
    if (code == 127) return 0xFFFD;  // DEL is a control code too
    return code;
}

// ---- Outline reading --------------------------------------------------------

struct Decomposer {
    std::vector<Contour> contours;
    Point last{0, 0};
    double scale = 1.0;

    Point pt(const FT_Vector *v) const { return {v->x * scale, v->y * scale}; }
    void add(Point p) {
        contours.back().push_back(p);
        last = p;
    }
};

int on_move(const FT_Vector *to, void *user) {
    auto *d = static_cast<Decomposer *>(user);
    d->contours.emplace_back();
    d->add(d->pt(to));
    return 0;
}

int on_line(const FT_Vector *to, void *user) {
    auto *d = static_cast<Decomposer *>(user);
    d->add(d->pt(to));
    return 0;
}

int on_conic(const FT_Vector *control, const FT_Vector *to, void *user) {
    auto *d = static_cast<Decomposer *>(user);
    Point a = d->last, c = d->pt(control), b = d->pt(to);
    for (int i = 1; i <= kCurveSteps; i++) {
        double t = double(i) / kCurveSteps, s = 1 - t;
        d->add({s * s * a.x + 2 * s * t * c.x + t * t * b.x,
                s * s * a.y + 2 * s * t * c.y + t * t * b.y});
    }
    return 0;
}

int on_cubic(const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *user) {
    auto *d = static_cast<Decomposer *>(user);
    Point a = d->last, p = d->pt(c1), q = d->pt(c2), b = d->pt(to);
    for (int i = 1; i <= kCurveSteps; i++) {
        double t = double(i) / kCurveSteps, s = 1 - t;
        double w0 = s * s * s, w1 = 3 * s * s * t, w2 = 3 * s * t * t, w3 = t * t * t;
        d->add(
            {w0 * a.x + w1 * p.x + w2 * q.x + w3 * b.x, w0 * a.y + w1 * p.y + w2 * q.y + w3 * b.y});
    }
    return 0;
}

// Closed contours without repeated points (the closing point duplicates the first).
std::vector<Contour> read_glyph(FT_Face face, unsigned unicode, double scale) {
    std::vector<Contour> out;
    FT_UInt index = FT_Get_Char_Index(face, unicode);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
        return out;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return out;
    FT_Outline_Funcs funcs = {on_move, on_line, on_conic, on_cubic, 0, 0};
    Decomposer d;
    d.scale = scale;
    FT_Outline_Decompose(&face->glyph->outline, &funcs, &d);
    for (Contour &c : d.contours) {
        Contour clean;
        for (const Point &p : c)
            if (clean.empty() || p.x != clean.back().x || p.y != clean.back().y) clean.push_back(p);
        while (clean.size() > 1 && clean.front().x == clean.back().x &&
               clean.front().y == clean.back().y)
            clean.pop_back();
        if (clean.size() >= 3) out.push_back(clean);
    }
    return out;
}

// ---- Simplification ---------------------------------------------------------

double segment_distance(Point p, Point a, Point b) {
    double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

void simplify_run(const Contour &c, size_t first, size_t last, double tolerance,
                  std::vector<bool> &keep) {
    if (last <= first + 1) return;
    double worst = -1;
    size_t at = first;
    for (size_t i = first + 1; i < last; i++) {
        double d = segment_distance(c[i % c.size()], c[first % c.size()], c[last % c.size()]);
        if (d > worst) {
            worst = d;
            at = i;
        }
    }
    if (worst > tolerance) {
        keep[at % c.size()] = true;
        simplify_run(c, first, at, tolerance, keep);
        simplify_run(c, at, last, tolerance, keep);
    }
}

// Douglas-Peucker on a closed contour, anchored at its first point and the
// point farthest from it: which points stay.
std::vector<bool> simplified(const Contour &c, double tolerance) {
    size_t n = c.size(), far = 0;
    double best = -1;
    for (size_t i = 1; i < n; i++) {
        double dx = c[i].x - c[0].x, dy = c[i].y - c[0].y, d = dx * dx + dy * dy;
        if (d > best) {
            best = d;
            far = i;
        }
    }
    std::vector<bool> keep(n, false);
    keep[0] = keep[far] = true;
    simplify_run(c, 0, far, tolerance, keep);
    simplify_run(c, far, n, tolerance, keep);
    return keep;
}

Contour kept_points(const Contour &c, const std::vector<bool> &keep) {
    Contour out;
    for (size_t i = 0; i < c.size(); i++)
        if (keep[i]) out.push_back(c[i]);
    return out;
}

Contour simplify(const Contour &c, double tolerance) {
    return kept_points(c, simplified(c, tolerance));
}

// ---- Coarser levels ---------------------------------------------------------

// A coarser level drops points of the full outline. Between a chord that
// replaces some and the full outline lies a thin sliver, and every sample
// point of the 4x multisampled pixels inside it flips. One flipped sample in
// a pixel is within the bound (one sample's worth, 64 of 255); two are not.
// Two samples of one pixel lie a fixed step apart, so they fall in one sliver,
// or in two, only where the slivers' shapes allow that step. The slivers
// along one curve form a band that does so often (the points of a round
// letter's flank dropped one by one); two slivers apart are unlikely to
// hold both samples of a pixel at once. So a level refines every chord of
// a band for which some size from kSmallestCap to its largest cap height
// allows a step; a band ends where plain edges of the full outline run
// farther than the farthest step at kBandCap. The steps of the standard 4x
// pattern (points (0.375, 0.125), (0.875, 0.375), (0.125, 0.625),
// (0.625, 0.875) of a pixel, y up as GL reports them), in pixels:
constexpr Point kSampleSteps[] = {{0.5, 0.25}, {-0.25, 0.5}, {0.25, 0.75}, {-0.75, 0.25}};
constexpr double kSmallestCap = 2;        // pixels; smaller text is not held to the bound
constexpr double kSlack = 0.0002;         // glyph units, for the tables' rounding
constexpr double kFarthestStep = 0.7906;  // pixels, samples 0 and 3
constexpr double kBandCap = 6;            // pixels, the coarsest level's height (see coarsen)

// The part of the plane a sliver can cover: its chord pushed across by the
// dropped points' signed distances (a thin parallelogram).
struct Sliver {
    size_t contour, chain, worst;  // the dropped point farthest from the chord
    double width;                  // its distance, glyph units
    Point corner[4];
};

double cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
Point minus(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }

// Convex hull, counter-clockwise (monotone chain).
std::vector<Point> hull(std::vector<Point> p) {
    std::sort(p.begin(), p.end(),
              [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Point> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); i++) {
        while (k >= 2 && cross(minus(h[k - 1], h[k - 2]), minus(p[i], h[k - 2])) <= 0) k--;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i > 0; i--) {
        while (k >= t && cross(minus(h[k - 1], h[k - 2]), minus(p[i - 1], h[k - 2])) <= 0) k--;
        h[k++] = p[i - 1];
    }
    h.resize(k > 1 ? k - 1 : k);
    return h;
}

bool segments_cross(Point a, Point b, Point c, Point d) {
    double d1 = cross(minus(b, a), minus(c, a)), d2 = cross(minus(b, a), minus(d, a));
    double d3 = cross(minus(d, c), minus(a, c)), d4 = cross(minus(d, c), minus(b, c));
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// Can one sample of a pixel lie in sliver p and another in sliver q at some
// cap height from kSmallestCap to caps? Q - P then lies in the difference of
// the two parallelograms, and a step s at cap height h is s / h glyph units.
bool slivers_clash(const Sliver &p, const Sliver &q, double caps) {
    std::vector<Point> corners;
    for (Point a : q.corner)
        for (Point b : p.corner) corners.push_back(minus(a, b));
    std::vector<Point> h = hull(corners);
    if (h.size() < 3) return false;
    for (Point step : kSampleSteps)
        for (double sign : {1.0, -1.0}) {
            Point near = {sign * step.x / caps, sign * step.y / caps},
                  far = {sign * step.x / kSmallestCap, sign * step.y / kSmallestCap};
            bool inside = true;
            for (size_t k = 0; k < h.size(); k++) {
                if (cross(minus(h[(k + 1) % h.size()], h[k]), minus(near, h[k])) < 0)
                    inside = false;
                if (segments_cross(near, far, h[k], h[(k + 1) % h.size()])) return true;
            }
            if (inside) return true;
        }
    return false;
}

// A glyph's contours (the full outline) at a coarser tolerance, refined where
// its slivers could put two samples of a pixel in reach of each other.
std::vector<Contour> coarsen(const std::vector<Contour> &full, double tolerance, double caps) {
    std::vector<std::vector<bool>> keep;
    for (const Contour &c : full) keep.push_back(simplified(c, tolerance));
    for (;;) {
        std::vector<Sliver> slivers;
        size_t chain = 0;
        for (size_t k = 0; k < full.size(); k++, chain++) {
            const Contour &c = full[k];
            size_t n = c.size(), start = 0;
            while (!keep[k][start]) start++;
            const size_t first_sliver = slivers.size(), first_chain = chain;
            bool last_plain = true;
            double plain = 0;  // length of the plain edges since the last sliver
            for (size_t i = start; i < start + n;) {
                size_t j = i + 1;
                while (!keep[k][j % n]) j++;
                Point a = c[i % n], b = c[j % n], along = minus(b, a);
                double length = std::hypot(along.x, along.y), lo = 0, hi = 0;
                Sliver s = {k, chain, (i + 1) % n, 0, {}};
                for (size_t m = i + 1; m < j; m++) {
                    double d = segment_distance(c[m % n], a, b);
                    if (d >= s.width) s.width = d, s.worst = m % n;
                    double side = length > 0 ? cross(along, minus(c[m % n], a)) / length : 0;
                    lo = std::fmin(lo, side);
                    hi = std::fmax(hi, side);
                }
                Point normal =
                    length > 0 ? Point{-along.y / length, along.x / length} : Point{0, 0};
                lo -= kSlack;
                hi += kSlack;
                s.corner[0] = {a.x + normal.x * lo, a.y + normal.y * lo};
                s.corner[1] = {b.x + normal.x * lo, b.y + normal.y * lo};
                s.corner[2] = {b.x + normal.x * hi, b.y + normal.y * hi};
                s.corner[3] = {a.x + normal.x * hi, a.y + normal.y * hi};
                last_plain = j == i + 1;
                if (last_plain) {
                    // slivers farther apart along the outline than a pixel's samples at the
                    // smallest size are apart do not share a band
                    plain += length;
                    if (plain - length <= kFarthestStep / kBandCap &&
                        plain > kFarthestStep / kBandCap)
                        chain++;
                } else {
                    plain = 0;
                    slivers.push_back(s);
                }
                i = j;
            }
            // a chain across the contour's first point is one
            if (!last_plain && slivers.size() > first_sliver &&
                slivers[first_sliver].chain == first_chain)
                for (size_t m = first_sliver; m < slivers.size(); m++)
                    if (slivers[m].chain == chain) slivers[m].chain = first_chain;
        }
        const Sliver *refine = nullptr;
        for (size_t a = 0; a < slivers.size() && refine == nullptr; a++)
            for (size_t b = a; b < slivers.size() && refine == nullptr; b++) {
                const Sliver &p = slivers[a], &q = slivers[b];
                if (p.chain != q.chain) continue;
                if (slivers_clash(p, q, caps)) refine = p.width >= q.width ? &p : &q;
            }
        if (refine == nullptr) break;
        keep[refine->contour][refine->worst] = true;
    }
    std::vector<Contour> out;
    for (size_t k = 0; k < full.size(); k++) out.push_back(kept_points(full[k], keep[k]));
    return out;
}

// ---- Triangulation ----------------------------------------------------------

struct Tess {
    std::vector<Point> vertices;  // glyph-local, indices below refer here
    std::vector<int> indices;
    std::vector<double *> extra;  // coordinates of vertices made by combine
    bool failed = false;
};

Tess *g_tess = nullptr;

void GLAPIENTRY tess_begin(GLenum type) {
    if (type != GL_TRIANGLES) g_tess->failed = true;
}
void GLAPIENTRY tess_edge_flag(GLboolean) {}  // its presence makes GLU emit plain triangles
void GLAPIENTRY tess_vertex(void *data) { g_tess->indices.push_back(int(intptr_t(data))); }
void GLAPIENTRY tess_combine(GLdouble coords[3], void *[4], GLfloat[4], void **out) {
    g_tess->vertices.push_back({coords[0], coords[1]});
    *out = reinterpret_cast<void *>(intptr_t(g_tess->vertices.size() - 1));
}
void GLAPIENTRY tess_error(GLenum error) {
    std::fprintf(stderr, "tessellation error: %s\n",
                 reinterpret_cast<const char *>(gluErrorString(error)));
    g_tess->failed = true;
}

bool triangulate(const std::vector<Contour> &contours, Tess &t) {
    GLUtesselator *tess = gluNewTess();
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<void(GLAPIENTRY *)()>(tess_begin));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG,
                    reinterpret_cast<void(GLAPIENTRY *)()>(tess_edge_flag));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<void(GLAPIENTRY *)()>(tess_vertex));
    gluTessCallback(tess, GLU_TESS_COMBINE, reinterpret_cast<void(GLAPIENTRY *)()>(tess_combine));
    gluTessCallback(tess, GLU_TESS_ERROR, reinterpret_cast<void(GLAPIENTRY *)()>(tess_error));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, 0, 0, 1);

    std::vector<double> coords;
    for (const Contour &c : contours)
        for (const Point &p : c) t.vertices.push_back(p);
    coords.resize(t.vertices.size() * 3);
    g_tess = &t;
    gluTessBeginPolygon(tess, nullptr);
    size_t at = 0;
    for (const Contour &c : contours) {
        gluTessBeginContour(tess);
        for (size_t i = 0; i < c.size(); i++, at++) {
            coords[at * 3] = c[i].x;
            coords[at * 3 + 1] = c[i].y;
            coords[at * 3 + 2] = 0;
            gluTessVertex(tess, &coords[at * 3], reinterpret_cast<void *>(intptr_t(at)));
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    g_tess = nullptr;
    return !t.failed && t.indices.size() % 3 == 0;
}

// ---- Edge profiles ----------------------------------------------------------

// Left and right extents of the outline inside each band; an empty band
// gets (left = ink's right end, right = ink's left end) so it never pushes a
// neighbour away but two glyphs can still not pass through each other.
void measure_profile(const std::vector<Contour> &contours, double xmin, double xmax, float out[8]) {
    for (int band = 0; band < 4; band++) {
        double lo = 1e9, hi = -1e9, y0 = kBandBottom[band], y1 = kBandTop[band];
        for (const Contour &c : contours)
            for (size_t i = 0; i < c.size(); i++) {
                Point a = c[i], b = c[(i + 1) % c.size()];
                if ((a.y < y0 && b.y < y0) || (a.y > y1 && b.y > y1)) continue;
                // clip the segment to the band and take the x range of what remains
                double ta = 0, tb = 1, dy = b.y - a.y;
                if (dy != 0) {
                    double t0 = (y0 - a.y) / dy, t1 = (y1 - a.y) / dy;
                    if (t0 > t1) std::swap(t0, t1);
                    ta = std::fmax(ta, t0);
                    tb = std::fmin(tb, t1);
                    if (ta > tb) continue;
                }
                for (double t : {ta, tb}) {
                    double x = a.x + t * (b.x - a.x);
                    lo = std::fmin(lo, x);
                    hi = std::fmax(hi, x);
                }
            }
        if (lo > hi) {
            lo = xmax;
            hi = xmin;
        }
        out[band] = float(lo);
        out[band + 4] = float(hi);
    }
}

// ---- The whole font ---------------------------------------------------------

struct Glyph {
    std::vector<Contour> fine;  // shifted, in glyph units
    float profile[8] = {0, 0, 0, 0, 1, 1, 1, 1};
};

struct Font {
    std::vector<float> vertices;  // x, y pairs after rounding and merging
    std::vector<unsigned> indices[256];
};

// Rounded to what the table prints, so merged vertices are the printed ones.
double rounded(double v) { return std::round(v * 10000.0) / 10000.0; }

// within: the tolerance of the full font when building a coarser level, which
// then keeps only points of the full outline (0: simplify the fine one);
// caps: the level's largest cap height in pixels.
bool build(const std::vector<Glyph> &glyphs, double tolerance, Font &font, double within = 0,
           double caps = 0) {
    font = Font();
    std::map<std::pair<long, long>, unsigned> merged;
    for (int code = 0; code < 256; code++) {
        std::vector<Contour> coarse, full;
        for (const Contour &c : glyphs[code].fine) {
            Contour s = simplify(c, within > 0 ? within : tolerance);
            if (s.size() >= 3) full.push_back(s);
        }
        if (within > 0) {
            for (const Contour &c : coarsen(full, tolerance, caps))
                if (c.size() >= 3) coarse.push_back(c);
        } else {
            coarse = full;
        }
        if (coarse.empty()) continue;
        Tess t;
        if (!triangulate(coarse, t)) {
            std::fprintf(stderr, "glyph %d could not be triangulated\n", code);
            return false;
        }
        for (size_t i = 0; i + 2 < t.indices.size(); i += 3) {
            Point a = t.vertices[t.indices[i]], b = t.vertices[t.indices[i + 1]],
                  c = t.vertices[t.indices[i + 2]];
            if (std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) < 1e-9) continue;
            for (int k = 0; k < 3; k++) {
                Point p = t.vertices[t.indices[i + k]];
                std::pair<long, long> key(std::lround(p.x * 10000.0), std::lround(p.y * 10000.0));
                auto found = merged.find(key);
                unsigned index;
                if (found == merged.end()) {
                    index = unsigned(font.vertices.size() / 2);
                    merged.emplace(key, index);
                    font.vertices.push_back(float(rounded(p.x)));
                    font.vertices.push_back(float(rounded(p.y)));
                } else {
                    index = found->second;
                }
                font.indices[code].push_back(index);
            }
        }
    }
    return true;
}

size_t vertex_count(const Font &f) { return f.vertices.size() / 2; }

// The coarser levels, each with its own vertex table, written one after the
// other: the indices of a level count from the start of its own table.
void write_levels(FILE *f, const Font *levels) {
    size_t vertices = 0, indices = 0;
    for (int l = 0; l < kLevels; l++) {
        vertices += vertex_count(levels[l]);
        for (const auto &list : levels[l].indices) indices += list.size();
    }
    std::fprintf(f, "\nconst float quiver_font_level_tolerances[QUIVER_FONT_LEVELS] = {");
    for (int l = 0; l < kLevels; l++) std::fprintf(f, "%.4ff,", kLevelTolerances[l]);
    std::fprintf(f, "};\n\nconst uint quiver_font_level_vertex_starts[QUIVER_FONT_LEVELS] = {");
    size_t start = 0;
    for (int l = 0; l < kLevels; l++) {
        std::fprintf(f, "%zu,", start);
        start += vertex_count(levels[l]);
    }
    std::fprintf(f, "};\nconst uint quiver_font_level_vertex_count = %zu;\n", vertices);
    std::fprintf(f, "const uint quiver_font_level_index_total = %zu;\n\n", indices);
    std::fprintf(f, "const float quiver_font_level_vertices[%zu] = {", vertices * 2);
    for (int l = 0; l < kLevels; l++) {
        std::fprintf(f, "\n// level %d\n", l + 1);
        const std::vector<float> &v = levels[l].vertices;
        for (size_t i = 0; i < v.size(); i += 2)
            std::fprintf(f, "%.4ff,%.4ff,%s", v[i], v[i + 1], (i / 2) % 6 == 5 ? "\n" : "");
    }
    std::fprintf(f, "};\n\nconst uint quiver_font_level_index_counts[QUIVER_FONT_LEVELS][256] = {");
    for (int l = 0; l < kLevels; l++) {
        std::fprintf(f, "\n{");
        for (int code = 0; code < 256; code++)
            std::fprintf(f, "%s%zu,", code % 16 == 0 ? "\n" : "", levels[l].indices[code].size());
        std::fprintf(f, "},");
    }
    std::fprintf(f, "};\n\n// Level by level, each in code order.\n");
    std::fprintf(f, "const uint quiver_font_level_indices[%zu] = {", indices);
    for (int l = 0; l < kLevels; l++) {
        std::fprintf(f, "\n// level %d", l + 1);
        for (int code = 0; code < 256; code++) {
            const std::vector<unsigned> &list = levels[l].indices[code];
            if (list.empty()) continue;
            std::fprintf(f, "\n// %d\n", code);
            for (size_t i = 0; i < list.size(); i++)
                std::fprintf(f, "%u,%s", list[i], i % 12 == 11 ? "\n" : "");
        }
    }
    std::fprintf(f, "};\n");
}

bool write_tables(const char *path, const Font &font, const Font *levels,
                  const std::vector<Glyph> &glyphs, const char *source) {
    AmbitFileReplace replace;
    char error[512];
    FILE *f = nullptr;
    if (!ambit_file_replace_begin(&replace, path, error, sizeof error) ||
        (f = std::fopen(replace.temp, "w")) == nullptr) {
        if (replace.temp[0] != 0) ambit_file_replace_end(&replace, FALSE, error, sizeof error);
        std::fprintf(stderr, "cannot write %s: %s\n", path, error);
        return false;
    }
    size_t total = 0;
    for (const auto &list : font.indices) total += list.size();
    std::fprintf(f, "// Generated by quiver/tools/font_generator.cpp from %s.\n", source);
    std::fprintf(
        f, "// Do not edit; run the generator again. Licence: quiver/data/font_licence.txt.\n");
    std::fprintf(f, "#include \"font_glyphs.h\"\n\n");
    std::fprintf(f, "const uint quiver_font_vertex_count = %zu;\n", vertex_count(font));
    std::fprintf(f, "const uint quiver_font_index_total = %zu;\n\n", total);
    std::fprintf(f, "const float quiver_font_vertices[%zu] = {\n", font.vertices.size());
    for (size_t i = 0; i < font.vertices.size(); i += 2)
        std::fprintf(f, "%.4ff,%.4ff,%s", font.vertices[i], font.vertices[i + 1],
                     (i / 2) % 6 == 5 ? "\n" : "");
    std::fprintf(f, "};\n\nconst uint quiver_font_index_counts[256] = {\n");
    for (int code = 0; code < 256; code++)
        std::fprintf(f, "%zu,%s", font.indices[code].size(), code % 16 == 15 ? "\n" : "");
    std::fprintf(f,
                 "};\n\n// Every glyph's triangle list in code order; quiver_font_tables_init "
                 "points into it.\n");
    std::fprintf(f, "const uint quiver_font_indices[%zu] = {\n", total);
    for (int code = 0; code < 256; code++) {
        if (font.indices[code].empty()) continue;
        std::fprintf(f, "// %d\n", code);
        for (size_t i = 0; i < font.indices[code].size(); i++)
            std::fprintf(f, "%u,%s", font.indices[code][i], i % 12 == 11 ? "\n" : "");
        std::fprintf(f, "\n");
    }
    std::fprintf(f, "};\n\n// Left edges top band first, then right edges.\n");
    std::fprintf(f, "const float quiver_font_profiles[256 * 8] = {\n");
    for (int code = 0; code < 256; code++) {
        for (int k = 0; k < 8; k++) std::fprintf(f, "%.4ff,", glyphs[code].profile[k]);
        std::fprintf(f, " // %d\n", code);
    }
    std::fprintf(f, "};\n");
    write_levels(f, levels);
    bool ok = std::fflush(f) == 0 && !std::ferror(f);
    ok = (std::fclose(f) == 0) && ok;
    if (!ambit_file_replace_end(&replace, ok ? TRUE : FALSE, error, sizeof error)) {
        std::fprintf(stderr, "cannot write %s: %s\n", path, error);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    const ToolUsage tool = {"quiver_font_generator",
                            "<font.ttf> <out.cpp> [vertex budget]",
                            "Rebuilds the toolkit's glyph tables (quiver/data/font_glyphs.cpp)\n"
                            "from a font.\n",
                            2,
                            3,
                            nullptr};
    if (int status = tool_options_check(tool, argc, argv); status >= 0) return status;
    long budget = argc > 3 ? std::strtol(argv[3], nullptr, 10) : kDefaultBudget;
    if (budget < 500) {
        std::fprintf(stderr, "vertex budget %ld is too small\n", budget);
        return 2;
    }
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0) {
        std::fprintf(stderr, "cannot open font %s\n", argv[1]);
        return 1;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);

    // A capital H without overshoot sets the unit.
    if (FT_Load_Char(face, 'H', FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) {
        std::fprintf(stderr, "font has no H\n");
        return 1;
    }
    FT_BBox box;
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    double scale = 1.0 / double(box.yMax);

    std::vector<Glyph> glyphs(256);
    double ymin = 0, ymax = 0;
    int lowest = 0, highest = 0;
    for (unsigned code = 33; code < 255; code++) {
        Glyph &g = glyphs[code];
        g.fine = read_glyph(face, code_to_unicode(code), scale);
        if (g.fine.empty()) {
            std::fprintf(stderr, "code %u (U+%04X) has no outline; it spaces like a blank\n", code,
                         code_to_unicode(code));
            continue;
        }
        double xmin = 1e9, xmax = -1e9;
        for (const Contour &c : g.fine)
            for (const Point &p : c) xmin = std::fmin(xmin, p.x);
        for (Contour &c : g.fine)
            for (Point &p : c) {
                p.x -= xmin;
                xmax = std::fmax(xmax, p.x);
                if (p.y < ymin) ymin = p.y, lowest = int(code);
                if (p.y > ymax) ymax = p.y, highest = int(code);
            }
        measure_profile(g.fine, 0, xmax, g.profile);
    }

    // Bisection on the tolerance: the finest outline that fits the budget.
    double lo = 1e-4, hi = 0.2;
    Font font;
    if (!build(glyphs, hi, font) || long(vertex_count(font)) > budget) {
        std::fprintf(stderr, "even the coarsest outline does not fit %ld vertices\n", budget);
        return 1;
    }
    for (int step = 0; step < 40; step++) {
        double mid = std::sqrt(lo * hi);
        if (!build(glyphs, mid, font)) return 1;
        if (long(vertex_count(font)) > budget)
            lo = mid;
        else
            hi = mid;
    }
    if (!build(glyphs, hi, font)) return 1;
    size_t triangles = 0;
    for (const auto &list : font.indices) triangles += list.size() / 3;
    std::printf(
        "tolerance %.5f: %zu vertices, %zu triangles; y from %.3f (code %d) to %.3f (code %d)\n",
        hi, vertex_count(font), triangles, ymin, lowest, ymax, highest);
    Font levels[kLevels];
    for (int l = 0; l < kLevels; l++) {
        if (kLevelTolerances[l] <= hi ||
            !build(glyphs, kLevelTolerances[l], levels[l], hi, kLevelCaps[l])) {
            std::fprintf(stderr, "level %d (tolerance %.4f) is no coarser than the font\n", l + 1,
                         kLevelTolerances[l]);
            return 1;
        }
        size_t level_triangles = 0;
        for (const auto &list : levels[l].indices) level_triangles += list.size() / 3;
        std::printf("level %d, tolerance %.4f: %zu vertices, %zu triangles\n", l + 1,
                    kLevelTolerances[l], vertex_count(levels[l]), level_triangles);
    }
    const char *name = std::strrchr(argv[1], '/');
    if (!write_tables(argv[2], font, levels, glyphs, name ? name + 1 : argv[1])) return 1;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
