// Text drawn glyph by glyph: a bind, a matrix update and a draw call per
// visible glyph, the pen kept in the matrix. What the batched line drawing
// must match pixel for pixel (tests) and is measured against (bench).
#ifndef QUIVER_TEXT_REFERENCE_H
#define QUIVER_TEXT_REFERENCE_H

#include "quiver.h"

#include "q_text.h"

inline float reference_text_line_draw(float x, float y, float size, float spacing, const char *text,
                                      float red, float green, float blue, float alpha,
                                      uint length) {
    if (text == nullptr || text[0] == 0) return 0;
    const uint8_t *t = reinterpret_cast<const uint8_t *>(text);
    o_matrix_push(nullptr);
    o_matrix_translate(nullptr, x, y, 0);
    o_matrix_scale(nullptr, size, size, 1);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    o_shader_set(q_text_shader());
    o_gl.glUniform4fARB(q_text_color_location(), red, green, blue, alpha);
    q_text_color_forget();
    float width = 0;
    for (uint i = 0; i < length && t[i] != 0; i++) {
        if (q_text_section(t[i]) != nullptr) {
            o_array_bind(q_text_pool());
            if (o_shader_get() != nullptr) o_shader_matrices_update();
            glDrawElements(GL_TRIANGLES, GLsizei(q_text_section_index_count(t[i])), GL_UNSIGNED_INT,
                           q_text_section_indices(t[i]));
        }
        if (t[i + 1] == 0) break;
        float advance = quiver_text_pair_advance(t[i], t[i + 1]);
        width += advance;
        o_matrix_translate(nullptr, advance + spacing, 0, 0);
    }
    o_matrix_pop(nullptr);
    return width * size;
}

#endif
