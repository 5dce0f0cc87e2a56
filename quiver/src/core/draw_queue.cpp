// The draw queue: run bookkeeping, the one pending owner, and the icons'
// batch, placed on the CPU into a pool sized at start-up.
#include "q_draw_queue.h"

#include "icon_meshes.h"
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

// The mesh's vertices at (x, y, z) scaled by stretch, through the top of
// the matrix into eye space. Normals: the per-item draw's NormalMatrix is
// its model-view's columns made unit length, so the stretch only flips them
// by its signs; that matrix applied here leaves the shader the identity.
void icon_place(const float *top, const uint8_t *in, uint stride, uint count, float *out, float x,
                float y, float z, const float *stretch) {
    float axes[3][3];
    for (int c = 0; c < 3; c++) {
        const float *column = top + c * 4;
        const float length =
            std::sqrt(column[0] * column[0] + column[1] * column[1] + column[2] * column[2]);
        const float sign = stretch[c] < 0 ? -1.0f : 1.0f;
        for (int r = 0; r < 3; r++) axes[c][r] = sign * column[r] / length;
    }
    for (uint v = 0; v < count; v++, in += stride, out += 7) {
        float source[7];
        std::memcpy(source, in, sizeof source);
        const float lx = x + stretch[0] * source[0];
        const float ly = y + stretch[1] * source[1];
        const float lz = z + stretch[2] * source[2];
        for (int r = 0; r < 3; r++) {
            out[r] = top[r] * lx + top[4 + r] * ly + top[8 + r] * lz + top[12 + r];
            out[3 + r] = axes[0][r] * source[3] + axes[1][r] * source[4] + axes[2][r] * source[5];
        }
        out[6] = source[6];
    }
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
    icon_place(top, pool->data + size_t(section->start) * pool->stride, pool->stride, count, out, x,
               y, z, stretch);
    g_icons.vertices += count;
    if (reference)
        icons_flush();
    else
        q_draw_queue_pending(icons_flush);
}

uint64_t q_draw_queue_icon_draws(void) { return g_icon_draws; }
