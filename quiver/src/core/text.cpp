// Text drawing: the font lives in one vertex pool (the glyph vertices first,
// then each character's index list as raw bytes) and is drawn with one
// flat-colour shader, one draw call per visible glyph.
#include "quiver.h"

#include "font_glyphs.h"
#include "q_font.h"
#include "q_text.h"

#include <cstring>
#include <vector>

namespace {

const char *const kVertexSource =
    "attribute vec2 vertex;uniform mat4 ModelViewProjectionMatrix;void main(){\tgl_Position = "
    "ModelViewProjectionMatrix * vec4(vertex, 0.0, 1.0);}";
const char *const kFragmentSource = "uniform vec4 color;void main(){\tgl_FragColor = color;}";

struct TextState {
    OArrayPool *pool = nullptr;
    OArraySection *glyph_vertices = nullptr;
    OArraySection *sections[256] = {};
    OShader *shader = nullptr;
    int32_t color_location = -1;
    QTextDrawObserver observer = nullptr;
};

TextState g;

uint slots_for(uint count) { return (count + 1) / 2; }  // two 4-byte indices per 8-byte vertex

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

void q_text_draw_observer_set(QTextDrawObserver observer) { g.observer = observer; }

extern "C" void quiver_text_init(void) {
    if (g.shader != nullptr) return;
    q_text_pool_build();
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
    const uint8_t *t = reinterpret_cast<const uint8_t *>(text);
    o_matrix_push(nullptr);
    o_matrix_translate(nullptr, x, y, 0);
    o_matrix_scale(nullptr, size, size, 1);
    if (drawing) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        o_shader_set(g.shader);
        o_gl.glUniform4fARB(g.color_location, red, green, blue, alpha);
    }
    // Nothing else binds a pool inside this loop, so one bind serves every glyph.
    bool bound = false;
    float width = 0;
    for (uint i = 0; i < length && t[i] != 0; i++) {
        if (drawing && g.sections[t[i]] != nullptr) {
            if (!bound) {
                o_array_bind(g.pool);
                bound = true;
            }
            if (o_shader_get() != nullptr) o_shader_matrices_update();
            uint n = q_text_section_index_count(t[i]);
            const void *indices = g.pool->data + size_t(g.sections[t[i]]->start) * g.pool->stride;
            glDrawElements(GL_TRIANGLES, GLsizei(n), GL_UNSIGNED_INT, indices);
            if (g.observer != nullptr) g.observer(t[i], n, indices);
        }
        if (t[i + 1] == 0) break;
        float advance = quiver_text_pair_advance(t[i], t[i + 1]);
        width += advance;
        o_matrix_translate(nullptr, advance + spacing, 0, 0);
    }
    o_matrix_pop(nullptr);
    return width * size;
}
