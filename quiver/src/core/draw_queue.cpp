// The draw queue: run bookkeeping, the one pending owner, and the icons'
// batch, placed on the CPU into a pool sized at start-up.
#include "q_draw_queue.h"

#include "icon_meshes.h"
#include "q_detail.h"
#include "q_draw_path.h"

#include <cmath>
#include <cstring>

namespace {

// A merged draw holds at most this many vertices (or one icon, when larger).
// On the software renderer a draw of tens of thousands of vertices costs the
// main thread more per vertex than a few smaller ones (the editor's frame: a
// third slower uncapped); at this size its frame costs what it does at 2,048
// in half the draws, which is what a hardware driver pays for.
constexpr uint kBatchVertices = 8192;

struct IconBatch {
    OArrayPool *pool = nullptr;
    uint capacity = 0;
    uint vertices = 0;
    QObjectLook look = {};
    float projection[16] = {};
};

uint g_depth = 0;
QDrawFlush g_owner = nullptr;
IconBatch g_icons;
uint64_t g_icon_draws = 0;

void icons_flush() {
    if (g_icons.vertices == 0) return;
    q_object_placed_draw(g_icons.look, g_icons.pool, g_icons.projection, g_icons.vertices);
    g_icon_draws++;
    g_icons.vertices = 0;
}

void opal_draw_before() { q_draw_queue_flush(); }

// At start-up, so no frame allocates: room for the largest icon at least.
void icon_pool_create() {
    if (g_icons.pool != nullptr) return;
    uint capacity = kBatchVertices;
    for (uint i = 0; i < QUIVER_ICON_COUNT; i++)
        if (quiver_icon_vertex_counts[i] > capacity) capacity = quiver_icon_vertex_counts[i];
    const uint types[2] = {O_TYPE_FLOAT, O_TYPE_FLOAT};
    const uint sizes[2] = {3, 4};
    g_icons.pool = o_array_allocate(capacity, types, sizes, 2);
    g_icons.capacity = capacity;
}

// Which triangles of a placement face away from the eye. The outward side of
// a triangle is the one its corners' normals point to, found in the mesh's
// own space: the placed normals are the shader's (columns made unit length),
// not the inverse transpose, so under a flattening near 1 they may lean
// across the face. A placement that mirrors (negative determinant) turns
// every winding, so the outward side of the placed triangle is its winding's
// times that sign; the plane test is then taken on the placed corners.
struct Cull {
    bool on = false;
    double eye[4] = {};  // eye space: the centre of projection
    float mirror = 1;
};

// A placement's cull: on the fast path only, and only where the eye and the
// placement's handedness are known (a flat matrix keeps everything).
Cull cull_of(const float *top, const float *projection, const float *stretch) {
    Cull cull;
    if (q_draw_path() != Q_DRAW_FAST || !q_detail_centre(projection, cull.eye)) return cull;
    const double det = double(top[0]) * (double(top[5]) * top[10] - double(top[6]) * top[9]) -
                       double(top[4]) * (double(top[1]) * top[10] - double(top[2]) * top[9]) +
                       double(top[8]) * (double(top[1]) * top[6] - double(top[2]) * top[5]);
    if (!(det != 0) || !std::isfinite(det)) return cull;
    // a zero stretch (flattened through) keeps the side its sign bit is on,
    // as the stretch's limit there does
    bool mirrored = det < 0;
    for (int c = 0; c < 3; c++) mirrored ^= std::signbit(stretch[c]);
    cull.mirror = mirrored ? -1.0f : 1.0f;
    cull.on = true;
    return cull;
}

// Whether the placed triangle p faces away from the eye; outward says which
// side the mesh's normals take its winding to (0: none, kept).
bool faces_away(const Cull &cull, const float *p0, const float *p1, const float *p2,
                float outward) {
    // in doubles, so the sign is that of the corners as drawn
    const double u[3] = {double(p1[0]) - p0[0], double(p1[1]) - p0[1], double(p1[2]) - p0[2]};
    const double v[3] = {double(p2[0]) - p0[0], double(p2[1]) - p0[1], double(p2[2]) - p0[2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                         u[0] * v[1] - u[1] * v[0]};
    const double side = n[0] * cull.eye[0] + n[1] * cull.eye[1] + n[2] * cull.eye[2] -
                        (n[0] * p0[0] + n[1] * p0[1] + n[2] * p0[2]) * cull.eye[3];
    return outward * cull.mirror * side < 0;
}

// The mesh's triangles at (x, y, z) scaled by stretch, through the top of
// the matrix into eye space, without those cull finds facing away; returns
// the vertices written. Normals: the per-item draw's NormalMatrix is its
// model-view's columns made unit length, so the stretch only flips them by
// its signs; that matrix applied here leaves the shader the identity.
uint icon_place(const float *top, const Cull &cull, const uint8_t *in, uint stride, uint count,
                float *out, float x, float y, float z, const float *stretch) {
    float axes[3][3];
    for (int c = 0; c < 3; c++) {
        const float *column = top + c * 4;
        const float length =
            std::sqrt(column[0] * column[0] + column[1] * column[1] + column[2] * column[2]);
        const float sign = stretch[c] < 0 ? -1.0f : 1.0f;
        for (int r = 0; r < 3; r++) axes[c][r] = sign * column[r] / length;
    }
    uint written = 0;
    for (uint t = 0; t + 3 <= count; t += 3, in += 3 * size_t(stride)) {
        float source[3][7];
        for (int k = 0; k < 3; k++)
            std::memcpy(source[k], in + k * size_t(stride), sizeof source[k]);
        float *placed = out + size_t(written) * 7;
        for (int k = 0; k < 3; k++) {
            const float lx = x + stretch[0] * source[k][0];
            const float ly = y + stretch[1] * source[k][1];
            const float lz = z + stretch[2] * source[k][2];
            for (int r = 0; r < 3; r++)
                placed[k * 7 + r] = top[r] * lx + top[4 + r] * ly + top[8 + r] * lz + top[12 + r];
        }
        if (cull.on) {
            float u[3], v[3], sum[3];
            for (int r = 0; r < 3; r++) {
                u[r] = source[1][r] - source[0][r];
                v[r] = source[2][r] - source[0][r];
                sum[r] = source[0][3 + r] + source[1][3 + r] + source[2][3 + r];
            }
            const float outward = (u[1] * v[2] - u[2] * v[1]) * sum[0] +
                                  (u[2] * v[0] - u[0] * v[2]) * sum[1] +
                                  (u[0] * v[1] - u[1] * v[0]) * sum[2];
            if (outward != 0 &&
                faces_away(cull, placed, placed + 7, placed + 14, outward > 0 ? 1.0f : -1.0f))
                continue;
        }
        for (int k = 0; k < 3; k++) {
            const float *s = source[k];
            for (int r = 0; r < 3; r++)
                placed[k * 7 + 3 + r] = axes[0][r] * s[3] + axes[1][r] * s[4] + axes[2][r] * s[5];
            placed[k * 7 + 6] = s[6];
        }
        written += 3;
    }
    return written;
}

}  // namespace

void q_draw_run_begin(void) {
    if (g_depth++ == 0) {
        icon_pool_create();
        o_draw_before_set(opal_draw_before);
    }
}

void q_draw_run_end(void) {
    if (g_depth == 0) return;
    if (--g_depth == 0) q_draw_queue_flush();
}

bool q_draw_run_open(void) { return g_depth > 0; }

void q_draw_queue_pending(QDrawFlush flush) {
    if (g_owner != flush) q_draw_queue_flush();
    g_owner = flush;
}

QDrawFlush q_draw_queue_owner(void) { return g_owner; }

void q_draw_queue_flush(void) {
    QDrawFlush owner = g_owner;
    g_owner = nullptr;  // a flush that draws never sends itself again
    if (owner != nullptr) owner();
}

void q_draw_queue_icon(HInputState *input, const QObjectLook &look, const OArrayPool *pool,
                       const OArraySection *section, float x, float y, float z,
                       const float *stretch) {
    OMatrix *matrix = o_matrix_get();
    const float *top = matrix->stack[matrix->depth];
    const uint count = section->count;
    const bool reference = q_draw_path() == Q_DRAW_REFERENCE;
    const bool joins =
        !reference && g_owner == icons_flush && g_icons.vertices > 0 &&
        g_icons.vertices + count <= g_icons.capacity &&
        std::memcmp(&g_icons.look, &look, sizeof look) == 0 &&
        std::memcmp(g_icons.projection, matrix->projection, sizeof g_icons.projection) == 0;
    if (!joins) {
        q_draw_queue_flush();
        q_draw_state_begin(input);
        g_icons.look = look;
        std::memcpy(g_icons.projection, matrix->projection, sizeof g_icons.projection);
    }
    float *out = reinterpret_cast<float *>(g_icons.pool->data) + size_t(g_icons.vertices) * 7;
    const Cull cull = cull_of(top, matrix->projection, stretch);
    g_icons.vertices += icon_place(top, cull, pool->data + size_t(section->start) * pool->stride,
                                   pool->stride, count, out, x, y, z, stretch);
    if (reference)
        icons_flush();
    else
        q_draw_queue_pending(icons_flush);
}

uint64_t q_draw_queue_icon_draws(void) { return g_icon_draws; }
