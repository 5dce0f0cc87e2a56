// Text drawing: the font lives in one vertex pool (the glyph vertices first,
// then each character's index list as raw bytes) and is drawn with one
// flat-colour shader. A line is one batch: each glyph's triangles are copied
// already placed (origin, size and pen applied on the CPU) into memory
// reserved at start-up, then drawn with at most one matrix upload and one
// draw call (more draws only when a line outgrows the batch). Where triangles
// are cheap, a draw call per glyph would be the whole cost of a label.
//
// Small text draws a coarser level of the same outlines (the font tables'
// levels of detail), chosen per line from its projected cap height.
#include "quiver.h"

#include "detail_sizes.h"
#include "font_glyphs.h"
#include "q_detail.h"
#include "q_draw_path.h"
#include "q_draw_queue.h"
#include "q_font.h"
#include "q_init_check.h"
#include "q_text.h"

#include <cstring>
#include <vector>

namespace {

const char *const kVertexSource =
    "attribute vec2 vertex;uniform mat4 ModelViewProjectionMatrix;void main(){\tgl_Position = "
    "ModelViewProjectionMatrix * vec4(vertex, 0.0, 1.0);}";
const char *const kFragmentSource = "uniform vec4 color;void main(){\tgl_FragColor = color;}";

// A glyph's own copy of the triangles: the glyph vertices it uses, in order of
// first use, and its index list renumbered into them. Same triangles in the
// same order, but small enough to copy per glyph.
struct GlyphMesh {
    uint first_vertex = 0, vertex_count = 0;
    uint first_index = 0, index_count = 0;
};

struct TextState {
    OArrayPool *pool = nullptr;
    OArraySection *glyph_vertices = nullptr;
    OArraySection *sections[256] = {};
    OShader *shader = nullptr;
    int32_t color_location = -1;
    // What the program's "color" holds, so lines in one colour send it once
    // (only q_text_color_location's users set it besides, and they forget it).
    float colour_sent[4] = {};
    bool colour_valid = false;
    QTextDrawObserver observer = nullptr;

    GlyphMesh meshes[Q_TEXT_LEVELS][256];  // level 0 the full outlines
    std::vector<float> mesh_vertices;      // (x, y) pairs
    std::vector<uint> mesh_indices;
    OArrayPool *batch = nullptr;      // Q_TEXT_BATCH_VERTICES float x2 vertices
    std::vector<uint> batch_indices;  // Q_TEXT_BATCH_INDICES, sized once
    uint64_t draw_calls = 0;
};

TextState g;

uint slots_for(uint count) { return (count + 1) / 2; }  // two 4-byte indices per 8-byte vertex

// One level's glyphs: vertices is that level's table, indices[code] and
// counts[code] each glyph's list in it.
void glyph_meshes_build(uint level, const float *vertices, uint vertex_count,
                        const uint *const *indices_of, const uint *counts) {
    std::vector<uint> local(vertex_count, uint(-1));
    std::vector<uint> used;
    for (uint code = 0; code < 256; code++) {
        uint count = counts[code];
        const uint *indices = indices_of[code];
        if (count == 0 || indices == nullptr) continue;
        GlyphMesh &mesh = g.meshes[level][code];
        mesh.first_vertex = uint(g.mesh_vertices.size() / 2);
        mesh.first_index = uint(g.mesh_indices.size());
        mesh.index_count = count;
        used.clear();
        for (uint i = 0; i < count; i++) {
            uint v = indices[i];
            if (local[v] == uint(-1)) {
                local[v] = uint(used.size());
                used.push_back(v);
                g.mesh_vertices.push_back(vertices[v * 2]);
                g.mesh_vertices.push_back(vertices[v * 2 + 1]);
            }
            g.mesh_indices.push_back(local[v]);
        }
        mesh.vertex_count = uint(used.size());
        for (uint v : used) local[v] = uint(-1);
    }
}

void all_glyph_meshes_build() {
    const uint *lists[256];
    uint counts[256];
    for (uint code = 0; code < 256; code++) {
        lists[code] = q_font_index_list(uint8_t(code));
        counts[code] = q_text_section_index_count(uint8_t(code));
    }
    glyph_meshes_build(0, quiver_font_vertices, quiver_font_vertex_count, lists, counts);
    uint offset = 0;
    for (uint level = 1; level < Q_TEXT_LEVELS; level++) {
        const uint *level_counts = quiver_font_level_index_counts[level - 1];
        for (uint code = 0; code < 256; code++) {
            uint count = level_counts[code];
            bool inside = offset + count <= quiver_font_level_index_total;
            lists[code] = count != 0 && inside ? quiver_font_level_indices + offset : nullptr;
            offset += count;
        }
        uint start = quiver_font_level_vertex_starts[level - 1];
        uint end = level < QUIVER_FONT_LEVELS ? quiver_font_level_vertex_starts[level]
                                              : quiver_font_level_vertex_count;
        glyph_meshes_build(level, quiver_font_level_vertices + size_t(start) * 2, end - start,
                           lists, level_counts);
    }
}

// The inner loops of placing a glyph: parameters that cannot alias, size_t
// positions (k + 1 cannot wrap) and bodies four wide, so that -O2 turns them
// into vector code.
void place_vertices(const float *__restrict in, float *__restrict out, size_t vertices, float x,
                    float y, float size) {
    size_t k = 0, floats = vertices * 2;
    for (; k + 4 <= floats; k += 4) {
        out[k] = x + in[k] * size;
        out[k + 1] = y + in[k + 1] * size;
        out[k + 2] = x + in[k + 2] * size;
        out[k + 3] = y + in[k + 3] * size;
    }
    if (k < floats) {
        out[k] = x + in[k] * size;
        out[k + 1] = y + in[k + 1] * size;
    }
}

void renumber(const uint *__restrict in, uint *__restrict out, size_t count, uint base) {
    size_t k = 0;
    for (; k + 4 <= count; k += 4) {
        out[k] = in[k] + base;
        out[k + 1] = in[k + 1] + base;
        out[k + 2] = in[k + 2] + base;
        out[k + 3] = in[k + 3] + base;
    }
    for (; k < count; k++) out[k] = in[k] + base;
}

// What is being gathered for the current line.
struct Batch {
    uint vertices = 0, indices = 0;
    bool matrices_sent = false;
};

void batch_flush(Batch &b) {
    if (b.indices == 0) return;
    if (!b.matrices_sent) {
        if (o_array_bound_get() != g.batch) o_array_bind(g.batch);
        if (o_shader_get() != nullptr) o_shader_matrices_update();
        b.matrices_sent = true;
    }
    glDrawElements(GL_TRIANGLES, GLsizei(b.indices), GL_UNSIGNED_INT, g.batch_indices.data());
    g.draw_calls++;
    b.vertices = b.indices = 0;
}

void glyph_place(const GlyphMesh &mesh, float x, float y, float size, float *vertices,
                 uint *indices, uint base) {
    place_vertices(g.mesh_vertices.data() + size_t(mesh.first_vertex) * 2, vertices,
                   mesh.vertex_count, x, y, size);
    renumber(g.mesh_indices.data() + mesh.first_index, indices, mesh.index_count, base);
}

void batch_add(Batch &b, const GlyphMesh &mesh, float x, float y, float size) {
    if (b.vertices + mesh.vertex_count > Q_TEXT_BATCH_VERTICES ||
        b.indices + mesh.index_count > Q_TEXT_BATCH_INDICES)
        batch_flush(b);
    glyph_place(mesh, x, y, size, reinterpret_cast<float *>(g.batch->data) + size_t(b.vertices) * 2,
                g.batch_indices.data() + b.indices, b.vertices);
    b.vertices += mesh.vertex_count;
    b.indices += mesh.index_count;
}

// Inside a run of the draw queue a line's batch stays open: the next line
// in the same colour under the same matrix adds to it, and whatever draws
// next sends it first, with the state and matrix it was placed under.
struct Pending {
    Batch batch;
    float colour[4] = {};
    OMatrix matrix = {};
};
Pending g_pending;

void colour_send(const float *colour) {
    if (g.colour_valid && std::memcmp(g.colour_sent, colour, 4 * sizeof(float)) == 0) return;
    o_gl.glUniform4fARB(g.color_location, colour[0], colour[1], colour[2], colour[3]);
    std::memcpy(g.colour_sent, colour, 4 * sizeof(float));
    g.colour_valid = true;
}

void pending_flush() {
    if (g_pending.batch.indices == 0) return;
    o_blend_func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    o_shader_set(g.shader);
    colour_send(g_pending.colour);
    OMatrix *previous = o_matrix_get();
    o_matrix_set(&g_pending.matrix);
    g_pending.batch.matrices_sent = false;
    batch_flush(g_pending.batch);
    o_matrix_set(previous);
}

bool pending_joins(const float *colour) {
    const OMatrix *m = o_matrix_get();
    const OMatrix &p = g_pending.matrix;
    return q_draw_queue_owner() == pending_flush && g_pending.batch.indices > 0 &&
           std::memcmp(g_pending.colour, colour, sizeof g_pending.colour) == 0 &&
           std::memcmp(p.stack[0], m->stack[m->depth], sizeof p.stack[0]) == 0 &&
           std::memcmp(p.projection, m->projection, sizeof p.projection) == 0;
}

// The current matrix as a one-deep copy, for the flush.
void pending_start(const float *colour) {
    const OMatrix *m = o_matrix_get();
    OMatrix &p = g_pending.matrix;
    o_matrix_identity(&p);
    std::memcpy(p.stack[0], m->stack[m->depth], sizeof p.stack[0]);
    std::memcpy(p.projection, m->projection, sizeof p.projection);
    p.mvp_valid = FALSE;
    std::memcpy(g_pending.colour, colour, sizeof g_pending.colour);
    g_pending.batch = Batch();
}

}  // namespace

void q_text_pool_build(void) {
    if (g.pool != nullptr) return;
    quiver_font_tables_init();
    uint capacity = quiver_font_vertex_count;
    for (uint code = 0; code < 256; code++) capacity += slots_for(quiver_font_index_counts[code]);
    const uint types[1] = {O_TYPE_FLOAT};
    const uint sizes[1] = {2};
    g.pool = o_array_allocate(capacity, types, sizes, 1);
    g.glyph_vertices = o_array_section_allocate(g.pool, quiver_font_vertex_count);
    o_array_load(g.pool, g.glyph_vertices, quiver_font_vertices, 0, quiver_font_vertex_count);
    std::vector<uint> padded;
    for (uint code = 0; code < 256; code++) {
        uint count = quiver_font_index_counts[code];
        const uint *indices = q_font_index_list(uint8_t(code));
        if (count == 0 || indices == nullptr) continue;
        // An odd count leaves half a slot; pad it rather than read past the list.
        padded.assign(slots_for(count) * 2, 0);
        std::memcpy(padded.data(), indices, count * sizeof(uint));
        g.sections[code] = o_array_section_allocate(g.pool, slots_for(count));
        o_array_load(g.pool, g.sections[code], padded.data(), 0, slots_for(count));
    }
}

OArrayPool *q_text_pool(void) { return g.pool; }

OArraySection *q_text_section(uint8_t code) { return g.sections[code]; }

uint q_text_section_index_count(uint8_t code) {
    const OArraySection *s = g.sections[code];
    if (s == nullptr) return 0;
    uint count = quiver_font_index_counts[code];
    return count < s->count * 2 ? count : s->count * 2;
}

const void *q_text_section_indices(uint8_t code) {
    const OArraySection *s = g.sections[code];
    return s == nullptr ? nullptr : g.pool->data + size_t(s->start) * g.pool->stride;
}

OShader *q_text_shader(void) { return g.shader; }

int32_t q_text_color_location(void) { return g.color_location; }

void q_text_color_forget(void) { g.colour_valid = false; }

uint q_text_glyph_vertex_count(uint8_t code) { return g.meshes[0][code].vertex_count; }

uint q_text_glyph_index_count(uint8_t code) { return g.meshes[0][code].index_count; }

void q_text_glyph_place(uint8_t code, float x, float y, float size, float *vertices, uint *indices,
                        uint base) {
    glyph_place(g.meshes[0][code], x, y, size, vertices, indices, base);
}

uint q_text_level_index_count(uint level, uint8_t code) {
    return level < Q_TEXT_LEVELS ? g.meshes[level][code].index_count : 0;
}

uint q_text_level(float cap_pixels) {
    if (q_draw_path() != Q_DRAW_FAST) return 0;
    if (q_detail_level_forced() >= 0)
        return uint(q_detail_level_forced()) < Q_TEXT_LEVELS ? uint(q_detail_level_forced())
                                                             : Q_TEXT_LEVELS - 1;
    for (uint level = Q_TEXT_LEVELS - 1; level > 0; level--)
        if (cap_pixels <= quiver_font_level_sizes[level - 1]) return level;
    return 0;
}

uint64_t q_text_draw_calls(void) { return g.draw_calls; }

void q_text_draw_observer_set(QTextDrawObserver observer) { g.observer = observer; }

extern "C" void quiver_text_init(void) {
    if (g.shader != nullptr) return;
    q_text_pool_build();
    all_glyph_meshes_build();
    const uint types[1] = {O_TYPE_FLOAT};
    const uint sizes[1] = {2};
    g.batch = o_array_allocate(Q_TEXT_BATCH_VERTICES, types, sizes, 1);
    g.batch_indices.assign(Q_TEXT_BATCH_INDICES, 0);
    g.shader = o_shader_create(kVertexSource, kFragmentSource, "color font");
    g.color_location = o_shader_uniform_location(g.shader, "color");
}

extern "C" float quiver_text_line_draw(float x, float y, float size, float spacing,
                                       const char *text, float red, float green, float blue,
                                       float alpha, uint length) {
    if (text == nullptr || text[0] == 0) return 0;
    // Before quiver_text_init (no GL, as in unit tests of widgets) the text is
    // only measured, so callers still get their width.
    bool drawing = g.shader != nullptr;
    if (!drawing) q_init_missing(Q_INIT_TEXT, "quiver_text_line_draw");
    const uint8_t *t = reinterpret_cast<const uint8_t *>(text);
    // The origin and size go into the vertices, not the matrix, so a run of
    // lines under one matrix uploads it once. The push keeps the stack's depth
    // check as it was.
    o_matrix_push(nullptr);
    const float colour[4] = {red, green, blue, alpha};
    const bool queued = drawing && q_draw_run_open() && q_draw_path() != Q_DRAW_REFERENCE;
    if (drawing && !(queued && pending_joins(colour))) {
        q_draw_queue_flush();
        q_draw_state_begin(hatch_get_input_state());
        o_blend_func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        o_shader_set(g.shader);
        colour_send(colour);
        if (queued) pending_start(colour);
    }
    uint level = 0;
    if (drawing && q_draw_path() == Q_DRAW_FAST)
        level = q_text_level(q_detail_pixels(o_matrix_get(), q_detail_viewport(), x, y, 0, size));
    const GlyphMesh *meshes = g.meshes[level];
    Batch line;
    Batch &batch = queued ? g_pending.batch : line;
    float width = 0, pen = 0;
    for (uint i = 0; i < length && t[i] != 0; i++) {
        const GlyphMesh &mesh = meshes[t[i]];
        if (drawing && mesh.index_count != 0) {
            batch_add(batch, mesh, x + pen * size, y, size);
            if (g.observer != nullptr)
                g.observer(t[i], mesh.index_count,
                           level == 0 ? q_text_section_indices(t[i])
                                      : g.mesh_indices.data() + mesh.first_index);
        }
        if (t[i + 1] == 0) break;
        float advance = quiver_text_pair_advance(t[i], t[i + 1]);
        width += advance;
        pen += advance + spacing;
    }
    if (queued)
        q_draw_queue_pending(pending_flush);
    else if (drawing)
        batch_flush(batch);
    o_matrix_pop(nullptr);
    return width * size;
}
