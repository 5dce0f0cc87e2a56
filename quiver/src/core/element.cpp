// Elements and pointer hit-testing: the per-frame element list, its
// registration calls and the resolver that finds the element under each
// pointer once per event pass.
#include "quiver.h"

#include "q_element_resolve.h"

#include <cstdlib>
#include <cstring>

namespace {

// Collects elements while a frame draws and tells the event pass which one each pointer is on. A
// registration takes a slot, fills its geometry under the current matrix and then counts it; the
// first one of a new frame number empties the list. The first pointer query of an event pass
// resolves all pointers at once, and later queries read the stored ids. Everything shares one
// global state without a lock, so calls must not overlap between threads.
constexpr uint kGrowStep = 256;

struct ElementState {
    QElement *list = nullptr;
    uint count = 0;
    uint capacity = 0;
    uint frame_number = 0;
    bool resolved = false;
    uint resolved_frame = 0;
    bool ready = false;
    void *pointer_id[QUIVER_ELEMENT_POINTERS] = {};
    uint pointer_part[QUIVER_ELEMENT_POINTERS] = {};
    QUserFocus focus[QUIVER_ELEMENT_USERS] = {};
    void *forced_id = nullptr;
    boolean forced = FALSE;
};

ElementState g;

// Starts the list over on a new frame and makes room for one more element;
// null when memory runs out (the registration is then dropped).
QElement *element_slot(const HInputState *input) {
    if (input->frame_number != g.frame_number) {
        g.count = 0;
        g.resolved = false;
        g.frame_number = input->frame_number;
    }
    if (g.count == g.capacity) {
        auto *grown = static_cast<QElement *>(
            std::realloc(g.list, (g.capacity + kGrowStep) * sizeof(QElement)));
        // A failed realloc leaves the old block valid, so list and capacity change only after this
        // check. Growth goes from 0 to 256, then 512.
        if (grown == nullptr) return nullptr;
        g.list = grown;
        g.capacity += kGrowStep;
    }
    return &g.list[g.count];
}

// Stores the element in its slot, moves the focus of users who are on it and
// counts it.
void element_commit(const HInputState *input, QElement *e, uint kind, void *id, uint part) {
    // The geometry must already be filled in: a focused user's position is derived from it below.
    e->kind = kind;
    e->id = id;
    e->part = part;
    uint users =
        input->user_count < QUIVER_ELEMENT_USERS ? input->user_count : QUIVER_ELEMENT_USERS;
    for (uint u = 0; u < users; u++)
        if (g.focus[u].id == id && g.focus[u].part == part)
            q_element_representative(kind, e->geometry, g.focus[u].pos);
    g.count++;
}

}  // namespace

// Gives the one position that stands for an element. Only a line's midpoint is computed here;
// triangles and quads read a point stored behind their corners, so whoever fills a quad must also
// write floats 12 to 14.
void q_element_representative(uint kind, const float *geometry, float *out) {
    switch (kind) {
        case QUIVER_ELEMENT_LINE:
            for (int i = 0; i < 3; i++) out[i] = (geometry[i] + geometry[3 + i]) * 0.5f;
            break;
        case QUIVER_ELEMENT_TRIANGLE:
            std::memcpy(out, geometry + 9, 3 * sizeof(float));
            break;
        case QUIVER_ELEMENT_QUAD:
            std::memcpy(out, geometry + 12, 3 * sizeof(float));
            break;
        default:
            std::memcpy(out, geometry, 3 * sizeof(float));
            break;
    }
}

extern "C" void quiver_element_init(void) {
    if (g.ready) return;
    std::memset(g.focus, 0, sizeof(g.focus));
    g.ready = true;
}

// Clears everything but the list's heap block, which is carried over because the assignment would
// otherwise lose its only pointer.
void q_element_state_reset(void) {
    QElement *list = g.list;
    const uint capacity = g.capacity;
    g = ElementState{};
    g.list = list;
    g.capacity = capacity;
    g.ready = true;
}

// Takes a model point through the matrix top, divides by depth and undoes the unproject mapping.
// With vx 1, vz -2, u[1] 2 and u[0] -0.5, x is 0.5 / 2 + 0.5 = 0.75. The third output stays the
// eye-space depth.
extern "C" void quiver_element_project(const float *pos, float *out) {
    const OMatrix *m = o_matrix_get();
    const float *t = m->stack[m->depth];
    const float *u = m->unproject;
    float vx = t[0] * pos[0] + t[4] * pos[1] + t[8] * pos[2] + t[12];
    float vy = t[1] * pos[0] + t[5] * pos[1] + t[9] * pos[2] + t[13];
    float vz = t[2] * pos[0] + t[6] * pos[1] + t[10] * pos[2] + t[14];
    out[0] = -(vx / vz) / u[1] - u[0];
    out[1] = -(vy / vz) / u[1] - u[2];
    out[2] = vz;
}

extern "C" void quiver_element_add_point(HInputState *input, void *id, uint part,
                                         const float *pos) {
    if (id == nullptr) return;
    QElement *e = element_slot(input);
    if (e == nullptr) return;
    quiver_element_project(pos, e->geometry);
    element_commit(input, e, QUIVER_ELEMENT_POINT, id, part);
}

extern "C" void quiver_element_add_line(HInputState *input, void *id, uint part, const float *a,
                                        const float *b) {
    if (id == nullptr) return;
    QElement *e = element_slot(input);
    if (e == nullptr) return;
    quiver_element_project(a, e->geometry);
    quiver_element_project(b, e->geometry + 3);
    element_commit(input, e, QUIVER_ELEMENT_LINE, id, part);
}

// The corners are projected into a local array because the list is compacted before this quad gets
// its slot. Registration order alone decides what is hidden: depth is not compared, and lines and
// other quads stay.
extern "C" void quiver_element_add_quad(HInputState *input, void *id, const float *a,
                                        const float *b, const float *c, const float *d) {
    if (id == nullptr) return;
    float corners[12];
    quiver_element_project(a, corners);
    quiver_element_project(b, corners + 3);
    quiver_element_project(c, corners + 6);
    quiver_element_project(d, corners + 9);
    // A panel hides the points registered before it. The list's last element
    // takes a removed point's slot, and that slot is examined again.
    for (uint i = 0; i < g.count;) {
        const QElement &e = g.list[i];
        if (e.kind == QUIVER_ELEMENT_POINT &&
            q_quad_contains(corners, e.geometry[0], e.geometry[1])) {
            // With A, B, C listed and A covered, C moves to slot 0, the count drops to 2 and i
            // stays 0 so that C is tested too.
            g.list[i] = g.list[--g.count];
        } else {
            i++;
        }
    }
    QElement *e = element_slot(input);
    if (e == nullptr) return;
    std::memcpy(e->geometry, corners, sizeof(corners));
    e->geometry[12] = (corners[0] + corners[3] + corners[6] + corners[9]) * 0.25f;
    e->geometry[13] = (corners[1] + corners[4] + corners[7] + corners[10]) * 0.25f;
    e->geometry[14] = (corners[2] + corners[5] + corners[8] + corners[11]) * 0.25f;
    e->geometry[15] = 0;
    element_commit(input, e, QUIVER_ELEMENT_QUAD, id, 0);
}

// Keeps the whole matrix instead of projected points, for quiver_element_surface_project. It
// bypasses element_commit, since the matrix's first three floats are an axis and no position for a
// focus.
extern "C" void quiver_element_add_surface(HInputState *input, void *id) {
    if (id == nullptr) return;
    QElement *e = element_slot(input);
    if (e == nullptr) return;
    const OMatrix *m = o_matrix_get();
    std::memcpy(e->geometry, m->stack[m->depth], sizeof(e->geometry));
    e->kind = QUIVER_ELEMENT_SURFACE;
    e->id = id;
    e->part = 0;
    g.count++;
}

// Runs once per frame number, in the event pass only. A list from frame 10 serves an event pass
// numbered 11; one numbered 12 empties it first.
extern "C" void quiver_element_resolve(HInputState *input) {
    if (input->mode != HAM_EVENT || (g.resolved && g.resolved_frame == input->frame_number)) return;
    // The list belongs to the latest draw pass only if that pass registered
    // something; after a draw pass that registered nothing it is stale.
    if (input->frame_number - g.frame_number >= 2) g.count = 0;
    uint pointers = input->pointer_count < QUIVER_ELEMENT_POINTERS ? input->pointer_count
                                                                   : QUIVER_ELEMENT_POINTERS;
    int hits[QUIVER_ELEMENT_POINTERS];
    q_element_nearest(g.list, g.count, input->pointers, pointers, hits);
    // Covers every slot so that pointers which went away lose their old ids. The i < pointers test
    // comes first because hits is unset beyond it.
    for (uint i = 0; i < QUIVER_ELEMENT_POINTERS; i++) {
        const QElement *e = i < pointers && hits[i] >= 0 ? &g.list[hits[i]] : nullptr;
        g.pointer_id[i] = e != nullptr ? e->id : nullptr;
        g.pointer_part[i] = e != nullptr ? e->part : 0;
    }
    g.resolved = true;
    g.resolved_frame = input->frame_number;
}

// Outside the event pass nothing is resolved and the last stored answer is returned. A pointer out
// of range gives null and part 0.
extern "C" void *quiver_element_pointer_id(HInputState *input, uint pointer, uint *part) {
    quiver_element_resolve(input);
    bool valid = pointer < QUIVER_ELEMENT_POINTERS && pointer < input->pointer_count;
    if (part != nullptr) *part = valid ? g.pointer_part[pointer] : 0;
    return valid ? g.pointer_id[pointer] : nullptr;
}

// Casts a ray from the eye through (x, y, -1) onto the plane of the first surface registered with
// this id, and returns the hit in that surface's own x and y units.
extern "C" boolean quiver_element_surface_project(void *id, float x, float y, float *out) {
    const QElement *surface = nullptr;
    for (uint i = 0; i < g.count && surface == nullptr; i++)
        if (g.list[i].kind == QUIVER_ELEMENT_SURFACE && g.list[i].id == id) surface = &g.list[i];
    if (surface == nullptr) return FALSE;
    const float *m = surface->geometry;
    float o[3], ax[3], ay[3], n[3], dir[3] = {x, y, -1};
    for (int i = 0; i < 3; i++) {
        o[i] = m[12 + i];
        ax[i] = m[i];      // M x (1,0,0,1) - O
        ay[i] = m[4 + i];  // M x (0,1,0,1) - O
        n[i] = m[8 + i];   // M x (0,0,1,1) - O
    }
    float scale = q_fast_inverse_sqrt(x * x + y * y + 1);
    for (float &c : dir) c *= scale;
    auto dot = [](const float *a, const float *b) {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    };
    // The ray's length cancels in this division and the product below, so the approximate inverse
    // root does not shift the hit.
    float along = dot(o, n) / dot(dir, n);
    float h[3];
    for (int i = 0; i < 3; i++) h[i] = dir[i] * along - o[i];
    // Dividing by the squared axis length undoes its scale: h of (3, 0, 0) on an axis (2, 0, 0)
    // gives 6 / 4 = 1.5.
    out[0] = dot(h, ax) / dot(ax, ax);
    out[1] = dot(h, ay) / dot(ay, ay);
    return TRUE;
}

// The geometry is read even for a null id and must be as long as kind needs, 15 floats for a quad.
extern "C" void quiver_element_user_focus_set(uint user, void *id, uint part, uint kind,
                                              const float *geometry) {
    if (user >= QUIVER_ELEMENT_USERS) return;
    q_element_representative(kind, geometry, g.focus[user].pos);
    g.focus[user].id = id;
    g.focus[user].part = part;
}

extern "C" QUserFocus *quiver_element_user_focus_get(uint user) {
    return user < QUIVER_ELEMENT_USERS ? &g.focus[user] : nullptr;
}

extern "C" void *quiver_element_forced_id_get(void) { return g.forced_id; }

extern "C" boolean quiver_element_forced_get(void) { return g.forced; }

// The list stays owned here; a later registration may move, reorder or restart it, so the pointer
// must not be kept.
extern "C" const QElement *quiver_element_list_get(uint *count) {
    if (count != nullptr) *count = g.count;
    return g.list;
}
