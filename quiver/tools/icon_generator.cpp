// Builds the toolkit's 82 icon meshes and the icon light image.
//
//   quiver_icon_generator <out.cpp>
//
// Run by hand; its output (quiver/data/icon_meshes.cpp) is committed. Each
// icon is modelled in a unit box around its own origin (its width is the
// size a draw passes), from the solids in icon_mesh.h. w = 0 parts take the
// icon's body colour, w = 1 parts its second colour: the one a caller's tint
// replaces, so the part that says what the icon is gets w = 1.
//
// Icons are drawn without depth testing as often as with it, so each icon's
// triangles are written back to front as seen from +z.
//
// Each icon also comes in coarser levels (fewer segments across its tubes and
// balls, then round its curves; their corners pushed out to straddle the full
// surface in depth), noted with the widest gap between it and the full mesh
// in icon units. Up to which size in pixels a level looks like the full mesh
// is measured on screen (quiver_detail_sizes). A level no lighter than the
// one before it is that level again. Each of these comes again as a front
// level for each cone of eyes (icon_meshes.h): without the triangles that
// face away from every eye in the cone, which the icon's closed solids hide
// behind their front with or without depth testing.
#include "ambit.h"
#include "icon_mesh.h"
#include "icon_meshes.h"
#include "tool_options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace icon;

constexpr int kIconCount = 82;
constexpr int kLightSize = 128;
constexpr int kThinned = QUIVER_ICON_THINNED_LEVELS;  // levels by thinning
constexpr int kLevels = QUIVER_ICON_LEVELS;           // then their fronts, cone by cone
constexpr float kCones[QUIVER_ICON_CONES] = QUIVER_ICON_CONE_DEGREES;
// Levels 1 and 2 thin only across tubes and balls, which keeps every outline
// seen from the front; level 3 thins round curves too.
const Detail kLevelDetail[kThinned] = {{1, 1}, {1, 0.5f}, {1, 0}, {0.7f, 0}};

// Common depths: flat symbols and the bevel of their edges.
constexpr float kDepth = 0.08f;
constexpr float kBevel = 0.025f;

void symbol(Mesh &m, const Outline &p, float w = 1, float depth = kDepth, float bevel = kBevel) {
    extrude(m, p, depth, bevel, w, w);
}
// A symbol standing in front of the rest of the icon.
void raised(Mesh &m, const Outline &p, float z, float w, float depth = 0.04f) {
    m.with(translate(0, 0, z), [&] { symbol(m, p, w, depth, 0.015f); });
}
void disc(Mesh &m, float r, float depth, float w, int count = 20) {
    extrude(m, circle(0, 0, r, count), depth, std::min(kBevel, depth * 0.5f), w, w, true);
}
void ring(Mesh &m, float r_out, float r_in, float a0, float a1, float w, float depth = kDepth,
          float bevel = 0.02f) {
    int count = std::max(3, int(std::fabs(a1 - a0) / 360 * 24) + 1);
    bool closed = std::fabs(a1 - a0) >= 359.9f;
    Outline outer = arc(0, 0, r_out, a0, a1, count + (closed ? 1 : 0));
    Outline inner = arc(0, 0, r_in, a0, a1, count + (closed ? 1 : 0));
    if (closed) outer.pop_back(), inner.pop_back();
    band(m, outer, inner, closed, depth, bevel, w, w);
}

Outline mirrored_x(Outline p) {
    for (P2 &q : p) q.x = -q.x;
    std::reverse(p.begin(), p.end());
    return p;
}
// An arrow from x0 to its tip at x1 (either way along x): a shaft and a head.
Outline arrow_outline(float x0, float x1, float shaft, float head, float head_length) {
    if (x1 < x0) return mirrored_x(arrow_outline(-x0, -x1, shaft, head, head_length));
    float neck = x1 - head_length;
    return {{x0, -shaft}, {neck, -shaft}, {neck, -head}, {x1, 0},
            {neck, head}, {neck, shaft},  {x0, shaft}};
}
// A round arrow along x (shaft and cone) from x0 to its tip at x1, for
// handles seen from any side.
void round_arrow(Mesh &m, float x0, float x1, float shaft, float head, float head_length,
                 float w_shaft, float w_head, int sides = 16) {
    float neck = x1 > x0 ? x1 - head_length : x1 + head_length;
    cylinder(m, {x0, 0, 0}, {neck, 0, 0}, shaft, w_shaft);
    cone(m, {neck, 0, 0}, {x1, 0, 0}, head, w_head, sides);
}
Outline plus_outline(float reach, float half) {
    return {{half, half},   {reach, half},   {reach, -half}, {half, -half},
            {half, -reach}, {-half, -reach}, {-half, -half}, {-reach, -half},
            {-reach, half}, {-half, half},   {-half, reach}, {half, reach}};
}
Outline triangle_outline(float x0, float x1, float half) {
    return {{x0, -half}, {x1, 0}, {x0, half}};
}
Outline star_outline(float r_out, float r_in, int points) {
    Outline p;
    for (int i = 0; i < points * 2; i++) {
        float a = kPi / 2 + kPi * float(i) / float(points), r = i % 2 == 0 ? r_out : r_in;
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

// ---- Pieces several icons share ----------------------------------------------------

void magnifier(Mesh &m) {
    m.with(translate(-0.1f, 0.1f, 0), [&] {
        torus(m, 0.26f, 0.06f, 0, 360, 1);
        disc(m, 0.22f, 0.02f, 0);
    });
    cylinder(m, {0.1f, -0.1f, 0}, {0.42f, -0.42f, 0}, 0.075f, 1);
}
void page(Mesh &m, float x0, float y0, float x1, float y1, float w) {
    float fold = 0.14f;
    Outline p = {{x0, y0}, {x1, y0}, {x1, y1 - fold}, {x1 - fold, y1}, {x0, y1}};
    symbol(m, p, w, 0.05f);
}
void folder(Mesh &m, float w) {
    Outline p = {{-0.45f, -0.38f}, {0.45f, -0.38f}, {0.45f, 0.22f},
                 {-0.02f, 0.22f},  {-0.1f, 0.32f},  {-0.45f, 0.32f}};
    symbol(m, p, w, 0.06f);
}
void curved_arrow(Mesh &m, bool mirror) {
    Mesh part;
    ring(part, 0.38f, 0.26f, 10, 200, 1);
    // head at the 10 degree end, pointing down (clockwise travel)
    Outline head = {{0.18f, 0.06f}, {0.46f, 0.06f}, {0.32f, -0.16f}};
    symbol(part, head, 1);
    m.with(mirror ? Frame{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1, {}} : Frame{}, [&] {
        for (size_t i = 0; i < part.data.size(); i += 7)
            m.vertex({part.data[i], part.data[i + 1], part.data[i + 2]},
                     {part.data[i + 3], part.data[i + 4], part.data[i + 5]}, part.data[i + 6]);
    });
}
void fill_level(Mesh &m, int eighths) {
    m.with(translate(0, 0, -0.04f), [&] { ring(m, 0.46f, 0.3f, 0, 360, 0, 0.04f, 0); });
    for (int k = 0; k < 8; k++) {
        float a = (90 - 45 * float(k)) * kPi / 180;
        Outline tick = bar({0.2f * std::cos(a), 0.2f * std::sin(a)},
                           {0.26f * std::cos(a), 0.26f * std::sin(a)}, 0.04f);
        symbol(m, tick, 0, 0.03f, 0);
    }
    if (eighths <= 0) return;
    // filled clockwise from twelve o'clock, as the value's needle turns
    if (eighths >= 8)
        ring(m, 0.47f, 0.29f, 0, 360, 1, 0.08f);
    else
        ring(m, 0.47f, 0.29f, 90 - 45 * float(eighths), 90, 1, 0.08f);
}

// ---- The icon set ---------------------------------------------------------------------

struct IconDef {
    const char *name;
    void (*build)(Mesh &m);
};

const IconDef kIcons[kIconCount] = {
    {"box face handle: a plate facing +x with an arrow out of it",
     [](Mesh &m) {
         m.with(rotate_y(90), [&] {
             extrude(m, rounded_rect(-0.45f, -0.45f, 0.45f, 0.45f, 0.1f), 0.05f, 0.02f, 0, 0);
         });
         round_arrow(m, 0.02f, 0.62f, 0.06f, 0.15f, 0.24f, 1, 1);
     }},
    {"navigation arrow (points along -x; drawn at a negative size)",
     [](Mesh &m) { symbol(m, arrow_outline(0.5f, -0.5f, 0.13f, 0.34f, 0.42f)); }},
    {"slider needle (from the origin to the upper left)",
     [](Mesh &m) {
         m.with(rotate_z(45), [&] {
             symbol(m, {{0, -0.08f}, {0.07f, 0.06f}, {0, 0.5f}, {-0.07f, 0.06f}}, 1, 0.1f, 0.02f);
         });
         sphere(m, {0, 0, 0}, 0.085f, 0);
     }},
    {"arrow up",
     [](Mesh &m) {
         symbol(m, transformed(arrow_outline(-0.45f, 0.45f, 0.12f, 0.36f, 0.42f), 1, 0, 0, 90));
     }},
    {"arrow down",
     [](Mesh &m) {
         symbol(m, transformed(arrow_outline(-0.45f, 0.45f, 0.12f, 0.36f, 0.42f), 1, 0, 0, -90));
     }},
    {"screen point handle: a ball in a ring",
     [](Mesh &m) {
         sphere(m, {0, 0, 0}, 0.3f, 1, 14, 8);
         torus(m, 0.42f, 0.06f, 0, 360, 0);
     }},
    {"axis arrow: double headed along x",
     [](Mesh &m) {
         round_arrow(m, 0, 0.5f, 0.06f, 0.15f, 0.22f, 0, 1, 6);
         round_arrow(m, 0, -0.5f, 0.06f, 0.15f, 0.22f, 0, 1, 6);
     }},
    {"arrow left", [](Mesh &m) { symbol(m, arrow_outline(0.45f, -0.45f, 0.12f, 0.36f, 0.42f)); }},
    {"arrow right", [](Mesh &m) { symbol(m, arrow_outline(-0.45f, 0.45f, 0.12f, 0.36f, 0.42f)); }},
    {"minus", [](Mesh &m) { symbol(m, rounded_rect(-0.42f, -0.11f, 0.42f, 0.11f, 0.05f)); }},
    {"check mark",
     [](Mesh &m) {
         symbol(m, {{-0.1f, -0.34f},
                    {0.46f, 0.24f},
                    {0.32f, 0.38f},
                    {-0.1f, -0.05f},
                    {-0.3f, 0.15f},
                    {-0.44f, 0.01f}});
     }},
    {"cross (close)",
     [](Mesh &m) { symbol(m, transformed(plus_outline(0.52f, 0.1f), 1, 0, 0, 45)); }},
    {"ring mark, major: a wedge standing on the origin up to y = 0.5",
     [](Mesh &m) {
         symbol(m, {{-0.11f, 0}, {0.11f, 0}, {0.035f, 0.5f}, {-0.035f, 0.5f}}, 1, 0.06f, 0.02f);
     }},
    {"ring mark, minor: a bar standing on the origin up to y = 0.5",
     [](Mesh &m) { symbol(m, rect(-0.04f, 0, 0.04f, 0.5f), 1, 0.04f, 0.015f); }},
    {"stop", [](Mesh &m) { symbol(m, rounded_rect(-0.36f, -0.36f, 0.36f, 0.36f, 0.06f)); }},
    {"pause",
     [](Mesh &m) {
         symbol(m, rounded_rect(-0.32f, -0.4f, -0.08f, 0.4f, 0.05f));
         symbol(m, rounded_rect(0.08f, -0.4f, 0.32f, 0.4f, 0.05f));
     }},
    {"double arrow up and down (resize)",
     [](Mesh &m) {
         m.with(rotate_z(90), [&] {
             round_arrow(m, 0, 0.5f, 0.06f, 0.16f, 0.22f, 1, 1);
             round_arrow(m, 0, -0.5f, 0.06f, 0.16f, 0.22f, 1, 1);
         });
     }},
    {"rectangle corner handle: an L whose arms run along +x and +y",
     [](Mesh &m) {
         symbol(m, {{0, 0}, {0.5f, 0}, {0.5f, 0.14f}, {0.14f, 0.14f}, {0.14f, 0.5f}, {0, 0.5f}});
         sphere(m, {0.07f, 0.07f, 0}, 0.12f, 0);
     }},
    {"box corner handle: a ball with arms along -x, +y and -z",
     [](Mesh &m) {
         sphere(m, {0, 0, 0}, 0.18f, 1, 10, 6);
         cylinder(m, {0, 0, 0}, {-0.5f, 0, 0}, 0.05f, 0);
         cylinder(m, {0, 0, 0}, {0, 0.5f, 0}, 0.05f, 0);
         cylinder(m, {0, 0, 0}, {0, 0, -0.5f}, 0.05f, 0);
     }},
    {"rectangle edge handle: a bar along x, a double arrow along y",
     [](Mesh &m) {
         symbol(m, rounded_rect(-0.42f, -0.06f, 0.42f, 0.06f, 0.03f), 0, 0.05f, 0.02f);
         m.with(rotate_z(90), [&] {
             round_arrow(m, 0, 0.5f, 0.05f, 0.13f, 0.2f, 1, 1);
             round_arrow(m, 0, -0.5f, 0.05f, 0.13f, 0.2f, 1, 1);
         });
     }},
    {"record", [](Mesh &m) { disc(m, 0.4f, 0.1f, 1); }},
    {"box edge handle: a rod along y with arrows out along +x and +z",
     [](Mesh &m) {
         cylinder(m, {0, -0.45f, 0}, {0, 0.45f, 0}, 0.07f, 0);
         round_arrow(m, 0, 0.5f, 0.045f, 0.11f, 0.2f, 1, 1);
         m.with(rotate_y(-90), [&] { round_arrow(m, 0, 0.5f, 0.045f, 0.11f, 0.2f, 1, 1); });
     }},
    {"add", [](Mesh &m) { symbol(m, plus_outline(0.45f, 0.12f)); }},
    {"exit: the power sign",
     [](Mesh &m) {
         ring(m, 0.42f, 0.3f, 120, 420, 1);
         symbol(m, rounded_rect(-0.06f, 0.0f, 0.06f, 0.5f, 0.04f));
     }},
    {"fast forward",
     [](Mesh &m) {
         symbol(m, triangle_outline(-0.46f, 0.0f, 0.32f));
         symbol(m, triangle_outline(0.0f, 0.46f, 0.32f));
     }},
    {"rewind",
     [](Mesh &m) {
         symbol(m, mirrored_x(triangle_outline(-0.46f, 0.0f, 0.32f)));
         symbol(m, mirrored_x(triangle_outline(0.0f, 0.46f, 0.32f)));
     }},
    {"refresh: a circular arrow",
     [](Mesh &m) {
         ring(m, 0.4f, 0.28f, 60, 340, 1);
         symbol(m, {{0.06f, 0.3f}, {0.3f, 0.52f}, {0.3f, 0.08f}}, 1);
     }},
    {"home",
     [](Mesh &m) {
         symbol(m, {{-0.36f, -0.45f},
                    {0.36f, -0.45f},
                    {0.36f, 0.05f},
                    {0.46f, 0.05f},
                    {0, 0.45f},
                    {-0.46f, 0.05f},
                    {-0.36f, 0.05f}});
         raised(m, rect(-0.1f, -0.45f, 0.1f, -0.1f), 0.08f, 0);
     }},
    {"delete: a bin",
     [](Mesh &m) {
         symbol(m, {{-0.28f, -0.46f}, {0.28f, -0.46f}, {0.34f, 0.24f}, {-0.34f, 0.24f}});
         for (float x : {-0.14f, 0.0f, 0.14f})
             raised(m, rounded_rect(x - 0.035f, -0.36f, x + 0.035f, 0.14f, 0.015f), 0.08f, 0,
                    0.02f);
         symbol(m, rounded_rect(-0.44f, 0.29f, 0.44f, 0.38f, 0.03f), 1, 0.07f, 0.02f);
         symbol(m, rounded_rect(-0.12f, 0.36f, 0.12f, 0.47f, 0.03f), 1, 0.05f, 0.02f);
     }},
    {"star", [](Mesh &m) { symbol(m, star_outline(0.5f, 0.21f, 5)); }},
    {"heart",
     [](Mesh &m) {
         Outline p;
         for (int i = 0; i < 40; i++) {
             float t = 2 * kPi * float(i) / 40;
             float x = 16 * std::pow(std::sin(t), 3.0f);
             float y =
                 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
             p.push_back({x * 0.029f, y * 0.029f + 0.04f});
         }
         extrude(m, p, kDepth, kBevel, 1, 1, true);
     }},
    {"search: a magnifier", [](Mesh &m) { magnifier(m); }},
    {"lock",
     [](Mesh &m) {
         symbol(m, rounded_rect(-0.34f, -0.46f, 0.34f, 0.1f, 0.05f));
         m.with(translate(0, 0.1f, 0), [&] { torus(m, 0.21f, 0.06f, 0, 180, 0); });
         raised(m, circle(0, -0.14f, 0.07f, 16), 0.08f, 0);
     }},
    {"settings: a gear",
     [](Mesh &m) {
         Outline outer, inner;
         const int teeth = 8, steps = 6;
         for (int i = 0; i < teeth * steps; i++) {
             float a = 2 * kPi * float(i) / float(teeth * steps);
             int phase = i % steps;  // 0-1 tooth top, 2 and 5 flanks, 3-4 root
             float r = phase <= 1 ? 0.48f : (phase == 2 || phase == 5) ? 0.42f : 0.36f;
             outer.push_back({r * std::cos(a), r * std::sin(a)});
             inner.push_back({0.15f * std::cos(a), 0.15f * std::sin(a)});
         }
         band(m, outer, inner, true, kDepth, 0.02f, 1, 1);
     }},
    {"eye",
     [](Mesh &m) {
         Outline upper = arc(0, -0.42f, 0.62f, 138, 42, 16);
         Outline lower = arc(0, 0.42f, 0.62f, -42, -138, 16);
         Outline p = upper;
         p.insert(p.end(), lower.begin() + 1, lower.end() - 1);
         symbol(m, p, 1, 0.05f);
         raised(m, circle(0, 0, 0.17f, 24), 0.06f, 0);
         m.with(translate(0, 0, 0.1f), [&] { disc(m, 0.07f, 0.02f, 1, 16); });
     }},
    {"info",
     [](Mesh &m) {
         torus(m, 0.42f, 0.05f, 0, 360, 1);
         sphere(m, {0, 0.2f, 0}, 0.075f, 1);
         symbol(m, rounded_rect(-0.06f, -0.28f, 0.06f, 0.07f, 0.03f));
     }},
    {"warning",
     [](Mesh &m) {
         symbol(m, {{-0.5f, -0.4f}, {0.5f, -0.4f}, {0, 0.46f}}, 1, 0.05f);
         raised(m, rounded_rect(-0.04f, -0.12f, 0.04f, 0.2f, 0.02f), 0.06f, 0);
         raised(m, circle(0, -0.24f, 0.045f, 12), 0.06f, 0);
     }},
    {"clock",
     [](Mesh &m) {
         torus(m, 0.42f, 0.06f, 0, 360, 1);
         disc(m, 0.38f, 0.02f, 0);
         raised(m, bar({0, 0}, {0, 0.3f}, 0.06f), 0.04f, 1, 0.02f);
         raised(m, bar({0, 0}, {0.2f, -0.08f}, 0.06f), 0.04f, 1, 0.02f);
     }},
    {"play", [](Mesh &m) { symbol(m, triangle_outline(-0.32f, 0.46f, 0.42f)); }},
    {"folder", [](Mesh &m) { folder(m, 1); }},
    {"document",
     [](Mesh &m) {
         page(m, -0.36f, -0.46f, 0.36f, 0.46f, 1);
         for (float y : {-0.24f, -0.08f, 0.08f})
             raised(m, rect(-0.22f, y - 0.03f, 0.22f, y + 0.03f), 0.05f, 0, 0.02f);
     }},
    {"copy: two pages",
     [](Mesh &m) {
         m.with(translate(0, 0, -0.06f), [&] { page(m, -0.44f, -0.2f, 0.16f, 0.46f, 0); });
         m.with(translate(0, 0, 0.04f), [&] { page(m, -0.16f, -0.46f, 0.44f, 0.2f, 1); });
     }},
    {"undo", [](Mesh &m) { curved_arrow(m, true); }},
    {"redo", [](Mesh &m) { curved_arrow(m, false); }},
    {"zoom in",
     [](Mesh &m) {
         magnifier(m);
         m.with(translate(-0.1f, 0.1f, 0.04f),
                [&] { symbol(m, plus_outline(0.14f, 0.04f), 1, 0.03f, 0.01f); });
     }},
    {"zoom out",
     [](Mesh &m) {
         magnifier(m);
         raised(m, rect(-0.24f, 0.06f, 0.04f, 0.14f), 0.04f, 1, 0.03f);
     }},
    {"menu: three bars",
     [](Mesh &m) {
         for (float y : {-0.3f, 0.0f, 0.3f})
             symbol(m, rounded_rect(-0.42f, y - 0.08f, 0.42f, y + 0.08f, 0.04f));
     }},
    {"grid: three by three tiles",
     [](Mesh &m) {
         for (int i = 0; i < 3; i++)
             for (int j = 0; j < 3; j++) {
                 float x = -0.32f + 0.32f * float(i), y = -0.32f + 0.32f * float(j);
                 symbol(m, rect(x - 0.12f, y - 0.12f, x + 0.12f, y + 0.12f),
                        (i + j) % 2 == 0 ? 1.0f : 0.0f, 0.06f, 0.02f);
             }
     }},
    {"edit: a pencil",
     [](Mesh &m) {
         m.with(rotate_z(45), [&] {
             symbol(m, rect(-0.38f, -0.1f, 0.28f, 0.1f), 1);
             symbol(m, {{0.32f, -0.1f}, {0.58f, 0}, {0.32f, 0.1f}}, 0);
             symbol(m, rounded_rect(-0.56f, -0.1f, -0.42f, 0.1f, 0.03f), 0);
         });
     }},
    {"save: a disk",
     [](Mesh &m) {
         symbol(
             m,
             {{-0.45f, -0.45f}, {0.45f, -0.45f}, {0.45f, 0.33f}, {0.33f, 0.45f}, {-0.45f, 0.45f}},
             0, 0.06f);
         raised(m, rect(-0.22f, 0.18f, 0.2f, 0.45f), 0.06f, 1, 0.03f);
         raised(m, rounded_rect(-0.32f, -0.38f, 0.32f, 0.04f, 0.03f), 0.06f, 1, 0.03f);
     }},
    {"load: an arrow out of a folder",
     [](Mesh &m) {
         folder(m, 0);
         m.with(translate(0, 0, 0.09f), [&] {
             symbol(m, transformed(arrow_outline(-0.3f, 0.48f, 0.07f, 0.2f, 0.24f), 1, 0, 0, 90), 1,
                    0.04f, 0.015f);
         });
     }},
    {"user",
     [](Mesh &m) {
         sphere(m, {0, 0.18f, 0}, 0.19f, 1, 12, 7);
         Outline shoulders = arc(0, -0.46f, 0.38f, 0, 180, 20);
         symbol(m, shoulders, 1);
     }},
    {"pin",
     [](Mesh &m) {
         Outline p = arc(0, 0.14f, 0.3f, -30, 210, 24);
         p.push_back({0, -0.48f});
         symbol(m, p, 1);
         raised(m, circle(0, 0.14f, 0.11f, 16), 0.08f, 0);
     }},
    {"flag",
     [](Mesh &m) {
         cylinder(m, {-0.36f, -0.5f, 0}, {-0.36f, 0.46f, 0}, 0.04f, 0);
         Outline p;
         for (int i = 0; i <= 10; i++) {
             float x = -0.32f + 0.74f * float(i) / 10;
             p.push_back({x, -0.02f + 0.05f * std::sin(float(i) * 0.6f)});
         }
         for (int i = 10; i >= 0; i--) {
             float x = -0.32f + 0.74f * float(i) / 10;
             p.push_back({x, 0.42f + 0.05f * std::sin(float(i) * 0.6f)});
         }
         symbol(m, p, 1, 0.04f, 0.015f);
     }},
    {"link: two chain rings",
     [](Mesh &m) {
         m.with(translate(-0.17f, 0, 0), [&] { torus(m, 0.22f, 0.06f, 0, 360, 1); });
         m.with(translate(0.17f, 0, 0).then(rotate_x(70)),
                [&] { torus(m, 0.22f, 0.06f, 0, 360, 0); });
     }},
    {"sun",
     [](Mesh &m) {
         disc(m, 0.24f, kDepth, 1);
         for (int k = 0; k < 8; k++)
             symbol(
                 m,
                 transformed({{0.32f, -0.06f}, {0.5f, 0}, {0.32f, 0.06f}}, 1, 0, 0, 45 * float(k)),
                 1, 0.05f, 0.015f);
     }},
    {"moon: a crescent",
     [](Mesh &m) {
         const float r = 0.45f, cx = 0.2f, a0 = 50;
         float ex = r * std::cos(a0 * kPi / 180), ey = r * std::sin(a0 * kPi / 180);
         float r2 = std::hypot(ex - cx, ey), b0 = std::atan2(ey, ex - cx) * 180 / kPi;
         Outline outer = arc(0, 0, r, a0, 360 - a0, 33), inner = arc(cx, 0, r2, b0, 360 - b0, 33);
         band(m, outer, inner, false, kDepth, 0.02f, 1, 1);
     }},
    {"fill level 8/8 (full)", [](Mesh &m) { fill_level(m, 8); }},
    {"fill level 6/8", [](Mesh &m) { fill_level(m, 6); }},
    {"fill level 5/8", [](Mesh &m) { fill_level(m, 5); }},
    {"fill level 4/8", [](Mesh &m) { fill_level(m, 4); }},
    {"fill level 3/8", [](Mesh &m) { fill_level(m, 3); }},
    {"radial select: a hub with options around it",
     [](Mesh &m) {
         disc(m, 0.16f, 0.06f, 0, 24);
         for (int k = 0; k < 6; k++) {
             float a = kPi / 2 - kPi / 3 * float(k);
             sphere(m, {0.36f * std::cos(a), 0.36f * std::sin(a), 0}, k == 0 ? 0.12f : 0.085f,
                    k == 0 ? 1.0f : 0.5f);
         }
     }},
    {"fill level 1/8", [](Mesh &m) { fill_level(m, 1); }},
    {"fill level 0/8 (empty)", [](Mesh &m) { fill_level(m, 0); }},
    {"fill level 2/8", [](Mesh &m) { fill_level(m, 2); }},
    {"toggle: a lamp in a ring",
     [](Mesh &m) {
         torus(m, 0.4f, 0.07f, 0, 360, 0);
         m.with(translate(0, 0, -0.06f), [&] {
             lathe(m,
                   {{0, 0}, {0.3f, 0}, {0.3f, 0.06f}, {0.24f, 0.13f}, {0.13f, 0.17f}, {0, 0.18f}},
                   1, 20);
         });
     }},
    {"navigation target: a ring with four ticks",
     [](Mesh &m) {
         torus(m, 0.36f, 0.045f, 0, 360, 1);
         for (int k = 0; k < 4; k++)
             symbol(m, transformed(rect(0.2f, -0.035f, 0.5f, 0.035f), 1, 0, 0, 90 * float(k)), 1,
                    0.04f, 0.015f);
     }},
    {"knob: a disc with a pointer to +y",
     [](Mesh &m) {
         lathe(m, {{0, -0.1f}, {0.4f, -0.1f}, {0.42f, 0.04f}, {0.38f, 0.1f}, {0, 0.1f}}, 0, 24);
         m.with(translate(0, 0, 0.1f), [&] {
             symbol(m, {{-0.07f, 0.04f}, {0.07f, 0.04f}, {0.05f, 0.36f}, {-0.05f, 0.36f}}, 1, 0.04f,
                    0.015f);
         });
     }},
    {"cube",
     [](Mesh &m) {
         m.with(rotate_x(30).then(rotate_y(40)),
                [&] { extrude(m, rect(-0.28f, -0.28f, 0.28f, 0.28f), 0.28f, 0.05f, 1, 1); });
     }},
    {"navigation arrow tip (points along -x)",
     [](Mesh &m) { symbol(m, triangle_outline(0.35f, -0.45f, 0.38f)); }},
    {"navigation dot",
     [](Mesh &m) {
         sphere(m, {0, 0, 0}, 0.25f, 1, 10, 6);
     }},
    {"cylinder",
     [](Mesh &m) {
         m.with(rotate_x(-60), [&] { cylinder(m, {0, 0, -0.3f}, {0, 0, 0.3f}, 0.3f, 1, 28); });
     }},
    {"colour marker: a ring",
     [](Mesh &m) {
         torus(m, 0.34f, 0.1f, 0, 360, 1, 20, 8);
         torus(m, 0.47f, 0.03f, 0, 360, 0, 20, 4);
     }},
    {"normal arrow: from the origin along +x",
     [](Mesh &m) {
         sphere(m, {0, 0, 0}, 0.06f, 0);
         round_arrow(m, 0, 0.5f, 0.03f, 0.08f, 0.17f, 0, 1, 4);
     }},
    {"normal axis marker: a small diamond at x = 0.47",
     [](Mesh &m) {
         sphere(m, {0.47f, 0, 0}, 0.035f, 1, 4, 2);
     }},
    {"radius segment: one side of a dodecagon of radius 0.5, with a notch outward",
     [](Mesh &m) {
         cylinder(m, {0.483f, -0.129f, 0}, {0.483f, 0.129f, 0}, 0.022f, 1, 8);
         cone(m, {0.483f, 0, 0}, {0.535f, 0, 0}, 0.035f, 0, 8);
     }},
    {"scale along an axis: a cube",
     [](Mesh &m) { extrude(m, rect(-0.38f, -0.38f, 0.38f, 0.38f), 0.38f, 0.08f, 1, 1); }},
    {"scale in a plane: a tile in x-y",
     [](Mesh &m) {
         extrude(m, rounded_rect(-0.42f, -0.42f, 0.42f, 0.42f, 0.08f), 0.07f, 0.03f, 1, 1);
     }},
    {"scale uniformly: a ball",
     [](Mesh &m) {
         sphere(m, {0, 0, 0}, 0.45f, 1, 16, 9);
     }},
    {"torus",
     [](Mesh &m) { m.with(rotate_x(-55), [&] { torus(m, 0.3f, 0.13f, 0, 360, 1, 20, 8); }); }},
    {"rotation arc: a quarter ring in the positive quadrant",
     [](Mesh &m) { torus(m, 0.44f, 0.035f, 5, 85, 1, 24, 6); }},
};

// Back to front as seen from +z: the nearest triangles come last.
// Drops the triangles that face away from every eye within degrees of +z
// and at least QUIVER_ICON_FRONT_DISTANCE away: for such an eye e and each
// corner p, (e - p) . n < 0, where n is the triangle's outward normal (its
// corners' normals tell outward). The worst eye is the nearest, turned as
// far towards n as the cone allows.
void keep_front(std::vector<float> &data, float degrees) {
    const float cone = degrees * kPi / 180;
    std::vector<float> kept;
    for (size_t t = 0; t + 21 <= data.size(); t += 21) {
        const float *v = &data[t];
        V3 a{v[0], v[1], v[2]}, b{v[7], v[8], v[9]}, c{v[14], v[15], v[16]};
        V3 outward{v[3] + v[10] + v[17], v[4] + v[11] + v[18], v[5] + v[12] + v[19]};
        V3 n = cross(b - a, c - a);
        bool away = length(n) > 1e-12f;
        if (away) {
            n = normalized(n);
            if (dot(n, outward) < 0) n = n * -1;
            float from_z = std::acos(std::clamp(n.z, -1.0f, 1.0f));
            float nearest = std::cos(std::max(from_z - cone, 0.0f));  // the eye's most along n
            for (V3 p : {a, b, c})
                away = away && QUIVER_ICON_FRONT_DISTANCE * nearest - dot(p, n) < 0;
        }
        if (!away) kept.insert(kept.end(), v, v + 21);
    }
    data.swap(kept);
}

void sort_back_to_front(std::vector<float> &data) {
    size_t count = data.size() / 21;
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; i++) order[i] = i;
    auto depth = [&](size_t t) { return data[t * 21 + 2] + data[t * 21 + 9] + data[t * 21 + 16]; };
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return depth(a) < depth(b); });
    std::vector<float> sorted;
    sorted.reserve(data.size());
    for (size_t t : order)
        sorted.insert(sorted.end(), data.begin() + long(t * 21), data.begin() + long(t * 21 + 21));
    data.swap(sorted);
}

// The light image is looked up with the view-space normal mapped to 0..1: a
// sphere seen from the front, lit by a warm key light from the upper left, a
// cool fill from the lower right and a rim towards the edge.
void light_image(std::vector<uint8_t> &rgb) {
    rgb.resize(kLightSize * kLightSize * 3);
    V3 key = normalized({-0.5f, 0.65f, 0.6f}), fill = normalized({0.6f, -0.5f, 0.4f});
    for (int j = 0; j < kLightSize; j++)
        for (int i = 0; i < kLightSize; i++) {
            float x = (float(i) + 0.5f) / (kLightSize / 2) - 1,
                  y = (float(j) + 0.5f) / (kLightSize / 2) - 1;
            float r = std::hypot(x, y);
            if (r > 1) x /= r, y /= r, r = 1;
            V3 n{x, y, std::sqrt(std::max(0.0f, 1 - r * r))};
            V3 reflected = n * (2 * n.z) - V3{0, 0, 1};
            float diffuse = std::max(0.0f, dot(n, key)), soft = std::max(0.0f, dot(n, fill));
            float specular = std::pow(std::max(0.0f, dot(reflected, key)), 24.0f);
            float rim = std::pow(r, 6.0f) * 0.25f;
            float base = 0.42f + 0.62f * diffuse + rim;
            float c[3] = {base + 0.12f * soft + 0.8f * specular + 0.03f,
                          base + 0.15f * soft + 0.8f * specular,
                          base + 0.22f * soft + 0.8f * specular - 0.03f};
            for (int k = 0; k < 3; k++)
                rgb[(j * kLightSize + i) * 3 + k] =
                    uint8_t(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255));
        }
}

// Shortest fixed form: "0.5" rather than "0.5000", "0" for "-0.0000".
void write_float(FILE *f, float v, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, double(v));
    size_t end = std::strlen(text);
    while (end > 0 && text[end - 1] == '0') end--;
    if (end > 0 && text[end - 1] == '.') end--;
    text[end] = 0;
    if (end == 0 || std::strcmp(text, "-0") == 0) std::strcpy(text, "0");
    std::fputs(text, f);
}

bool write_tables(const char *path) {
    AmbitFileReplace replace;
    char error[512];
    if (!ambit_file_replace_begin(&replace, path, error, sizeof error)) {
        std::fprintf(stderr, "%s\n", error);
        return false;
    }
    FILE *f = std::fopen(replace.temp, "w");
    if (f == nullptr) {
        ambit_file_replace_end(&replace, FALSE, nullptr, 0);
        return false;
    }
    std::fprintf(f,
                 "// Generated by quiver/tools/icon_generator.cpp. Do not edit; run the generator "
                 "again.\n#include \"icon_meshes.h\"\n\nnamespace {\n\n");
    std::vector<size_t> counts;
    size_t total = 0, level_total = 0;
    // Per level and icon: the array's name and its vertex count.
    std::vector<std::string> names[kLevels];
    std::vector<size_t> level_counts[kLevels];
    for (int i = 0; i < kIconCount; i++) {
        if (kIcons[i].build == nullptr) {
            std::fprintf(stderr, "quiver_icon_generator: icon %d is missing\n", i);
            std::fclose(f);
            ambit_file_replace_end(&replace, FALSE, nullptr, 0);
            return false;
        }
        std::vector<float> previous;
        std::vector<float> thinned[kThinned];
        std::vector<float> fronts[kLevels];
        for (int level = 0; level < kLevels; level++) {
            Mesh m;
            float gap = 0;
            bool repeated = false;
            const bool front = level >= kThinned;
            const int of = level % kThinned, cone = level / kThinned - 1;
            if (front) {
                // the front of its thinned level; when none is dropped, that
                // level; when a narrower cone's front drops as much, that front
                const size_t ii = size_t(i);
                if (of > 0 && names[of][ii] == names[of - 1][ii]) {
                    names[level].push_back(names[level - 1].back());
                    level_counts[level].push_back(level_counts[level - 1].back());
                    continue;
                }
                m.data = thinned[of];
                keep_front(m.data, kCones[cone]);
                fronts[level] = m.data;
                if (m.data.size() >= thinned[of].size()) {
                    names[level].push_back(names[of][ii]);
                    level_counts[level].push_back(level_counts[of][ii]);
                    continue;
                }
                if (cone > 0 && m.data == fronts[level - kThinned]) {
                    names[level].push_back(names[level - kThinned][ii]);
                    level_counts[level].push_back(level_counts[level - kThinned][ii]);
                    continue;
                }
            } else {
                detail() = kLevelDetail[level];
                kIcons[i].build(m);
                sort_back_to_front(m.data);
                gap = detail().error;
                detail() = Detail{};
                thinned[level] = m.data;
                repeated = level > 0 && m.data.size() >= previous.size();
                if (!repeated) previous = m.data;
            }
            if (repeated) {
                names[level].push_back(names[level - 1].back());
                level_counts[level].push_back(level_counts[level - 1].back());
                continue;
            }
            std::string name = "icon_" + std::to_string(i);
            if (level > 0) name += "_level_" + std::to_string(level);
            names[level].push_back(name);
            level_counts[level].push_back(m.vertex_count());
            if (level == 0) {
                counts.push_back(m.vertex_count());
                total += m.vertex_count();
                std::fprintf(f, "// %d: %s\n", i, kIcons[i].name);
            } else {
                level_total += m.vertex_count();
                if (front)
                    std::fprintf(f, "// %d, level %d: the front of level %d within %g degrees\n", i,
                                 level, of, double(kCones[cone]));
                else
                    std::fprintf(f, "// %d, level %d: within %.4f of the full mesh\n", i, level,
                                 double(gap));
            }
            std::fprintf(f, "const float %s[%zu] = {\n", name.c_str(), m.data.size());
            for (size_t k = 0; k < m.data.size(); k++) {
                write_float(f, m.data[k], k % 7 < 3 ? 4 : 3);  // positions finer than normals
                std::fputs(k % 21 == 20 ? ",\n" : ",", f);
            }
            std::fprintf(f, "};\n\n");
        }
    }
    std::fprintf(f,
                 "}  // namespace\n\nconst uint quiver_icon_vertex_counts[QUIVER_ICON_COUNT] = {");
    for (int i = 0; i < kIconCount; i++)
        std::fprintf(f, "%s%zu,", i % 10 == 0 ? "\n" : " ", counts[i]);
    std::fprintf(f, "};\n\nconst float *const quiver_icon_vertex_arrays[QUIVER_ICON_COUNT] = {");
    for (int i = 0; i < kIconCount; i++) std::fprintf(f, "%sicon_%d,", i % 10 == 0 ? "\n" : " ", i);
    std::fprintf(f,
                 "};\n\nconst uint quiver_icon_level_vertex_counts[QUIVER_ICON_LEVELS]"
                 "[QUIVER_ICON_COUNT] = {");
    for (int level = 0; level < kLevels; level++) {
        std::fprintf(f, "\n{");
        for (int i = 0; i < kIconCount; i++)
            std::fprintf(f, "%s%zu,", i % 10 == 0 ? "\n" : " ", level_counts[level][i]);
        std::fprintf(f, "},");
    }
    std::fprintf(f,
                 "};\n\nconst float *const quiver_icon_level_vertex_arrays[QUIVER_ICON_LEVELS]"
                 "[QUIVER_ICON_COUNT] = {");
    for (int level = 0; level < kLevels; level++) {
        std::fprintf(f, "\n{");
        for (int i = 0; i < kIconCount; i++)
            std::fprintf(f, "%s%s,", i % 6 == 0 ? "\n" : " ", names[level][i].c_str());
        std::fprintf(f, "},");
    }
    std::fprintf(f,
                 "};\n\nconst uint8_t quiver_icon_light_image[QUIVER_ICON_LIGHT_SIZE * "
                 "QUIVER_ICON_LIGHT_SIZE * 3] = {");
    std::vector<uint8_t> rgb;
    light_image(rgb);
    for (size_t k = 0; k < rgb.size(); k++)
        std::fprintf(f, "%s%u,", k % 24 == 0 ? "\n" : "", rgb[k]);
    std::fprintf(f, "};\n");
    const bool written = std::fclose(f) == 0;
    const bool ok = ambit_file_replace_end(&replace, written ? TRUE : FALSE, error, sizeof error);
    if (!ok) std::fprintf(stderr, "%s\n", error);
    std::printf("%zu vertices in %d icons, %zu more in their coarser levels\n", total, kIconCount,
                level_total);
    return ok;
}

}  // namespace

int main(int argc, char **argv) {
    const ToolUsage tool = {"quiver_icon_generator",
                            "<out.cpp>",
                            "Rebuilds the icon meshes and their light image\n"
                            "(quiver/data/icon_meshes.cpp).\n",
                            1,
                            1,
                            nullptr};
    if (int status = tool_options_check(tool, argc, argv); status >= 0) return status;
    if (!write_tables(argv[1])) {
        std::fprintf(stderr, "quiver_icon_generator: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
