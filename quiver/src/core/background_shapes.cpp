// The panels: the folding card, the sliding free shape, the image that flips
// in tile by tile, and the ring of segments behind radial menus.
#include "quiver.h"

#include "q_background.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns a timer that runs from 0 to 1 into the corner positions of an opening panel and passes
// them on for lighting. The card draws its triangles at once, the free shape leaves them in the
// shared batch until someone flushes it, and the ring fills the batch and flushes it itself. Image
// tiles are placed through the matrix stack instead. Elements are registered in the draw pass,
// while the card, free shape and image report a hold in the event pass, so callers need to run
// them in both with the same id.
constexpr float kRadians = 0.017453292516666667f;
constexpr uint kFloats = QUIVER_BACKGROUND_VERTEX_FLOATS;

struct Corner {
    float x, y, z;
};

// The order must match the polygon pool: position first, then what the surface shader reads as
// normal. The offset moves only the point where light is measured, not the vertex, and alpha
// becomes the opacity.
void vertex_put(float *v, Corner c, float offset_x, float offset_y, float alpha) {
    v[0] = c.x;
    v[1] = c.y;
    v[2] = c.z;
    v[3] = offset_x;
    v[4] = offset_y;
    v[5] = alpha;
}

void quad_register(HInputState *input, void *id, Corner a, Corner b, Corner c, Corner d) {
    const float pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z}, pc[3] = {c.x, c.y, c.z},
                pd[3] = {d.x, d.y, d.z};
    quiver_element_add_quad(input, id, pa, pb, pc, pd);
}

// Fold-corner offsets and the gap between the halves for one moment of the unfolding.
struct Fold {
    // a and b move the bottom and top of the left half's fold edge, c and d those of the right
    // half. The caller multiplies them by the width of the half, and gap pushes the halves apart.
    float a, b, c, d, gap;
};

Fold fold_at(float t, float k) {
    if (t >= 0.999f) return {k, k, 0, 0, 0};
    // Six equal stages, each moving one value while the others hold, and each starting where the
    // last one ended. At t = 0.25, p is 1.5 and a is (2 * 0.25 - 1) * k = -0.5k, halfway between
    // -k and k. A stage changed alone would make the card jump.
    const float p = 6 * t;
    switch (int(p)) {
        case 0:
            return {-k, -k, 2 * k, 2 * k, 0.05f};
        case 1:
            return {(2 * (p - 1) * (p - 1) - 1) * k, -k, 2 * k, 2 * k, 0.05f};
        case 2:
            return {k, -k, 2 * k * (3 - p) * (3 - p), 2 * k, 0.05f};
        case 3:
            return {k, (2 * (p - 3) * (p - 3) - 1) * k, 0, 2 * k, 0.05f};
        case 4:
            return {k, k, 0, 2 * k * (5 - p) * (5 - p), 0.05f};
        default:
            // Only the gap is left to close here: 0.05 at p = 5, 0.0375 at p = 5.5 and 0 at p = 6.
            return {k, k, 0, 0, (1 - (p - 5) * (p - 5)) * 0.05f};
    }
}

void image_tile_draw(HInputState *input, void *id, float x, float y, float width, float height,
                     const float *uv, float timer, uint texture) {
    o_matrix_push(nullptr);
    // Moves the origin to the tile's middle before turning and scaling, so the tile flips about
    // its own centre.
    o_matrix_translate(nullptr, x + width / 2, y + height / 2, 0);
    if (timer < 0.9f) {
        // Tiles with a smaller x + y start earlier. At x = y = -0.5 the delay is 0.8, so the tile
        // starts at timer 0.267 and is finished at 0.6.
        const float delay = std::clamp((x + y + 2) * 0.8f, 0.0f, 2.0f);
        const float a = std::clamp(3 * timer - delay, 0.0f, 1.0f);
        // Eases out and ends at 0.9, not 1. That equals the timer where the other branch takes
        // over, so a tile that has finished turning grows on to full size without a jump.
        const float grow = 0.9f * (1 - (1 - a) * (1 - a));
        if (a < 0.999f) o_matrix_rotate(nullptr, (1 - a) * 90, 1, 1, 0.1f);
        o_matrix_scale(nullptr, width * grow, height * grow, grow);
    } else {
        o_matrix_scale(nullptr, width * timer, height * timer, 0);
    }
    q_background_image_quad_draw(input, texture, uv);
    // The corners are those of the unit quad, so this has to happen before the matrix is popped.
    quad_register(input, id, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0},
                  {-0.5f, 0.5f, 0});
    o_matrix_pop(nullptr);
}

// The largest divisor of n below n; n itself when n is prime, 1 below 3.
uint stagger_divisor(uint n) {
    // Returning 1 here also keeps the result above zero, and the ring divides by it.
    if (n < 3) return 1;
    // Comparing p with n / p avoids a product that could overflow. For 12 the result is 6, for 15
    // it is 5, and for 7 no divisor is found and 7 comes back.
    for (uint p = 2; p <= n / p; p++)  // n over its smallest prime factor
        if (n % p == 0) return n / p;
    return n;
}

// Whole tiles of 0.175 along a side, at least one (also for a negative or
// NaN size, which must not turn into a huge count).
uint tiles_along(float size) { return uint(std::max(1.0f, std::floor(size / 0.175f))); }

}  // namespace

extern "C" boolean quiver_background_square_draw(HInputState *input, void *id, float x, float y,
                                                 float width, float height, float split, float fold,
                                                 float timer) {
    // Up to 0.01 the card is neither drawn nor registered as an element.
    if (input->mode == HAM_DRAW && timer > 0.01f) {
        const float t = std::clamp(timer, 0.0f, 1.0f), r = 5 * t;
        float w = width, left = x;
        if (r < 1) {  // grows out of its fold line during the first fifth
            // The fold line stays at x + split * width throughout. At t = 0.1, r is 0.5, so w is a
            // quarter of the width and left has moved by 0.75 * split * width.
            w = r * r * width;
            left = x + (1 - r * r) * split * width;
        }
        const float k = fold;
        const Fold f = fold_at(t, k);
        const float g = f.gap, a = split * w, b = (1 - split) * w;
        const Corner left_outer_bottom = {left - g, y, 0};
        // Fully open with width 1, split 0.4 and fold 0.1, the left fold edge reaches 0.04 beyond
        // the card at top and bottom, while the right outer edge is 0.06 shorter at each end.
        const Corner left_fold_bottom = {left - g + a, y - a * f.a, 0.025f};
        const Corner left_fold_top = {left - g + a, y + height + a * f.b, 0.025f};
        const Corner left_outer_top = {left - g, y + height, 0};
        const Corner right_fold_bottom = {left + g + a, y + b * f.c, 0.025f};
        const Corner right_outer_top = {left + g + w, y + height - k * b, 0};
        const Corner right_fold_top = {left + g + a, y + height - b * f.d, 0.025f};
        const Corner right_outer_bottom = {left + g + w, y + k * b, 0};
        // Two triangles for each half, left half first; the lighting offsets below rely on that
        // order. They wind in both directions, so face culling would drop some of them.
        const Corner triangles[12] = {left_outer_bottom, left_fold_bottom, left_fold_top,
                                      left_outer_top,    left_fold_top,    left_outer_bottom,
                                      right_fold_bottom, right_outer_top,  right_fold_top,
                                      right_fold_bottom, right_outer_top,  right_outer_bottom};
        float vertices[12 * kFloats];
        for (uint i = 0; i < 12; i++)
            vertex_put(&vertices[i * kFloats], triangles[i], i < 6 ? -0.1f : 0.1f, 0, 0.5f);
        // The corners go round the outline, unlike the triangle list, and each half is its own
        // quad under the same id.
        quad_register(input, id, left_outer_bottom, left_fold_bottom, left_fold_top,
                      left_outer_top);
        quad_register(input, id, right_fold_bottom, right_fold_top, right_outer_top,
                      right_outer_bottom);
        // Bypasses the batch, so panels still waiting there are painted later and land on top.
        quiver_background_surface_draw(input, vertices, 12);
    }
    return q_background_held(input, id);
}

extern "C" boolean quiver_background_shape_draw(HInputState *input, void *id, float x0, float y0,
                                                float x1, float y1, float x2, float y2, float x3,
                                                float y3, float timer, float offset_x,
                                                float offset_y, float *color, float alpha) {
    (void)color;
    // Room is checked before anything else, so the append below cannot be refused and no element
    // is registered for a panel that was left out.
    if (input->mode == HAM_DRAW &&
        q_background_batch_triangles() + 2 <= QUIVER_BACKGROUND_BATCH_TRIANGLES) {
        // It first widens from the middle of the P0-P1 edge, then settles into place.
        float t = 0, o = 1;
        // t is where the shape starts along its edges and o how much of them it covers. At timer
        // 0.25 it runs from 0.5 to 1, at 0.5 from 0.5 to 1.5, past the end, and at 0.75 from 0.25
        // to 1.25, before it comes to rest at 0 to 1.
        if (timer > 1) {
            t = 0, o = 1;
        } else if (timer < 0.5f) {
            t = 0.5f, o = 2 * timer;
        } else {
            t = 1 - timer, o = 1;
        }
        // P0 to P1 and P3 to P2 are the two edges followed, so the four points must be given in
        // order round the outline.
        const Corner k = {x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, 0};
        const Corner l = {x0 + (x1 - x0) * (o + t), y0 + (y1 - y0) * (o + t), 0};
        const Corner m = {x3 + (x2 - x3) * (o + t), y3 + (y2 - y3) * (o + t), 0};
        const Corner n = {x3 + (x2 - x3) * t, y3 + (y2 - y3) * t, 0};
        const Corner triangles[6] = {k, l, m, k, m, n};
        float vertices[6 * kFloats];
        for (uint i = 0; i < 6; i++)
            vertex_put(&vertices[i * kFloats], triangles[i], offset_x, offset_y, alpha);
        // Nothing shows until quiver_background_polygon_flush is called in the draw pass.
        q_background_batch_append(vertices, 6);
        quad_register(input, id, k, l, m, n);
    }
    return q_background_held(input, id);
}

extern "C" boolean quiver_background_image_draw(HInputState *input, void *id, float x, float y,
                                                float width, float height, float u_start,
                                                float v_start, float u_scale, float v_scale,
                                                float timer, void *pointer, uint texture) {
    (void)pointer;
    if (input->mode == HAM_DRAW) {
        if (timer < 0.999f && (width > 0.3465f || height > 0.3465f)) {
            // Tiled while it flips in: odd columns shifted by half a tile; no element.
            const uint n = tiles_along(width), r = tiles_along(height);
            // The image is divided evenly, so tiles are usually larger than 0.175: a width of 0.5
            // gives two of 0.25.
            const float tw = width / float(n), th = height / float(r);
            for (uint column = 0; column < n; column++) {
                const float tx = x + tw * float(column);
                const float u = u_start + u_scale * float(column) / float(n);
                const float us = u_scale / float(n);
                float ty = y;
                const bool shifted = column % 2 == 1;
                // The extra tile makes up for the half-height ones at both ends: with r = 3 the
                // heights are 0.5, 1, 1 and 0.5 of a tile, again 3 in all.
                const uint tiles = shifted ? r + 1 : r;
                for (uint row = 0; row < tiles; row++) {
                    float h = th;
                    if (shifted && (row == 0 || row == r)) h = th / 2;
                    // Taken from the tile's real position, so the half tiles show their own part
                    // of the image and the picture joins up across columns.
                    const float v = v_start + v_scale * (ty - y) / height;
                    const float uv[4] = {u, v, us, v_scale * h / height};
                    // Tiles are drawn as they are, never tiled again (a tile may
                    // still be wider than the limit when the image is just under
                    // two tile widths).
                    image_tile_draw(input, nullptr, tx, ty, tw, h, uv, timer, texture);
                    ty += h;
                }
            }
        } else {
            const float uv[4] = {u_start, v_start, u_scale, v_scale};
            image_tile_draw(input, id, x, y, width, height, uv, timer, texture);
        }
    }
    return q_background_held(input, id);
}

// ---- The ring ------------------------------------------------------------------------

bool q_background_ring_segment(float cx, float cy, float start, float span, float radius,
                               float thickness, float phase, float px, float py, float alpha) {
    // big_e splits the opening into three stages: widening, bulging at the fold, and settling
    // inwards.
    const float e = std::clamp(phase, 0.0f, 1.0f), big_e = 3 * e;
    const float s = span * kRadians;
    float theta0 = start * kRadians, u = s;
    if (big_e < 1) {  // grows from its middle
        // The middle angle does not move: at big_e = 0.5, u is s / 4 and the start advances by 3/8
        // of s, which leaves the middle at s / 2.
        u = s * big_e * big_e;
        theta0 += (1 - big_e * big_e) * s / 2;
    }
    // h pushes the segment outwards, l scales the bulge and z lifts the fold. These values are the
    // resting state, used once e reaches 0.999.
    float h = 0, l = 1, z = 0.02f;
    if (e < 0.999f) {
        z = 0;
        if (big_e < 1)
            h = 0.1f, l = 0;
        else if (big_e < 2)
            h = 0.1f, l = big_e - 1;
        else
            h = 0.1f * (3 - big_e) * (3 - big_e), l = 1;
    }
    const float theta_m = theta0 + u / 2;
    // Projects the pointer onto the tangent at the segment's middle, so the fold leans towards it.
    // A pointer at the centre gives 0.5; one unit along the tangent gives 0.7.
    const float p = (std::cos(theta_m) * px - std::sin(theta_m) * py) * 0.2f + 0.5f;
    const float theta_b = theta0 + p * u, theta_e = theta0 + u;
    const float shift_x = cx + h * std::sin(theta_b), shift_y = cy + h * std::cos(theta_b);
    // Negative, so the signs in at_start and at_end pull both ends into the segment, leaving a
    // slit of about 0.01 between open neighbours.
    const float gap = -0.005f * e;
    // At rest, a radius of 0.05 and thickness of 0.15 give a band from 0.1 to 0.25.
    const float ri = (2 - h) * radius, ro = ri + thickness, q = 0.05f * u * l;

    auto at = [&](float theta, float r, float depth) {
        return Corner{shift_x + r * std::sin(theta), shift_y + r * std::cos(theta), depth};
    };
    auto at_start = [&](float r) {
        Corner c = at(theta0, r, 0);
        c.x -= gap * std::cos(theta0);
        c.y += gap * std::sin(theta0);
        return c;
    };
    auto at_end = [&](float r) {
        Corner c = at(theta_e, r, 0);
        c.x += gap * std::cos(theta_e);
        c.y -= gap * std::sin(theta_e);
        return c;
    };
    // Each half bulges in proportion to its share of the angle, so the two halves meet flush only
    // when p is 0.5.
    const Corner inner_first = at(theta_b, ri - p * q, z), outer_first = at(theta_b, ro + p * q, z);
    const Corner inner_second = at(theta_b, ri - (1 - p) * q, z);
    const Corner outer_second = at(theta_b, ro + (1 - p) * q, z);
    const Corner triangles[12] = {at_start(ri), inner_first,  at_start(ro), at_start(ro),
                                  outer_first,  inner_first,  inner_second, at_end(ro),
                                  outer_second, inner_second, at_end(ro),   at_end(ri)};
    // The halves measure light at points shifted in opposite directions along the tangent, so they
    // differ in brightness and the fold becomes visible.
    const float ox = 0.1f * std::cos(theta_b), oy = 0.1f * std::sin(theta_b);
    float vertices[12 * kFloats];
    for (uint i = 0; i < 12; i++)
        vertex_put(&vertices[i * kFloats], triangles[i], i < 6 ? -ox : ox, i < 6 ? oy : -oy, alpha);
    // False means that the batch was full and none of the segment was added.
    return q_background_batch_append(vertices, 12);
}

extern "C" void quiver_background_ring_draw(HInputState *input, uint segment_count, float x,
                                            float y, float timer, uint selected) {
    // Segments go into the batch only in the draw pass, where they are flushed:
    // left in the batch they would be drawn again by the next flush.
    if (input->mode != HAM_DRAW || segment_count == 0) return;
    // Segments whose index is equal modulo q open together.
    const uint q = stagger_divisor(segment_count);
    float px = 0, py = 0;
    if (input->pointers != nullptr && input->pointer_count > 0) {
        px = input->pointers[0].pointer_x - x;
        py = input->pointers[0].pointer_y - y;
    }
    const float span = 360.0f / float(segment_count);
    for (uint i = 0; i < segment_count; i++) {
        // A segment takes four triangles; when they no longer fit, the remaining segments are left
        // out.
        if (q_background_batch_triangles() > QUIVER_BACKGROUND_BATCH_TRIANGLES - 4) break;
        // With 12 segments q is 6, so segments 3 and 9 have phase 0.5 + 2 * timer - 1 and open
        // from timer 0.25 to 0.75. Segment 0 is among the last, from 0.5 to 1, so all are open at
        // timer 1.
        const float phase = float(i % q) / float(q) + 2 * timer - 1;
        // A selected value of segment_count or more highlights nothing.
        const bool chosen = i == selected;
        // Half a span is taken off so that segment 0 is centred at the top.
        q_background_ring_segment(x, y, (float(i) - 0.5f) * span, span, chosen ? 0.06f : 0.05f,
                                  chosen ? 0.18f : 0.15f, phase, px, py, chosen ? 0.7f : 0.9f);
    }
    // Also draws whatever other panels had put in the batch before the ring.
    quiver_background_polygon_flush(input);
}
