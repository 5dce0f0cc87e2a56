// text_scene: the text benchmark's scene in a 1200 x 800 window with 4x
// multisampling: 47 lines of "The quick brown fox jumps over the lazy dog
// NNNN", capitals 9 pixels high, every line the window shows. TEXT_SCENE picks
// how they are drawn:
//   ours   quiver_text_line_draw, one call per line (the default)
//   raw    the same triangles built once at start-up, one draw call a frame
//   raw_lines  the same, one draw call per line: what a draw per line costs
//          the driver, apart from placing the glyphs
//   glyph  the glyph-by-glyph reference, a draw call per glyph
// It runs until the frame counter (tests/support/frame_counter) ends it, and prints the
// glyphs it draws per frame to my_stdout.txt.
#include "quiver.h"

#include "core/text_pixel_space.h"
#include "core/text_reference.h"
#include "q_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint kWidth = 1200, kHeight = 800, kSamples = 4;
constexpr int kLines = 47;
constexpr float kLeft = 4, kTop = 787, kPitch = 17, kSize = 9;

enum class Mode { ours, raw, raw_lines, glyph };

struct Scene {
    Mode mode = Mode::ours;
    char lines[kLines][64];
    OMatrix matrix;
    OArrayPool *raw = nullptr;  // every line's triangles, placed once
    std::vector<uint> raw_indices;
    uint line_first[kLines + 1];  // each line's first index in raw_indices
};
Scene scene;

float line_y(int i) { return kTop - kPitch * float(i); }

void raw_build() {
    uint vertices = 0, indices = 0;
    for (const char *line : scene.lines)
        for (const char *c = line; *c != 0; c++) {
            vertices += q_text_glyph_vertex_count(uint8_t(*c));
            indices += q_text_glyph_index_count(uint8_t(*c));
        }
    const uint types[1] = {O_TYPE_FLOAT}, sizes[1] = {2};
    scene.raw = o_array_allocate(vertices, types, sizes, 1);
    scene.raw_indices.resize(indices);
    uint v = 0, n = 0;
    for (int i = 0; i < kLines; i++) {
        scene.line_first[i] = n;
        const uint8_t *t = reinterpret_cast<const uint8_t *>(scene.lines[i]);
        float pen = 0, pen_y = (line_y(i) - line_y(0)) / kSize;
        for (uint k = 0; t[k] != 0; k++) {
            q_text_glyph_place(t[k], pen, pen_y, 1,
                               reinterpret_cast<float *>(scene.raw->data) + v * 2,
                               scene.raw_indices.data() + n, v);
            v += q_text_glyph_vertex_count(t[k]);
            n += q_text_glyph_index_count(t[k]);
            pen += quiver_text_pair_advance(t[k], t[k + 1]) + QUIVER_T_SPACE;
        }
    }
    scene.line_first[kLines] = n;
}

void raw_draw(bool per_line) {
    o_matrix_push(nullptr);
    o_matrix_translate(nullptr, kLeft, line_y(0), 0);
    o_matrix_scale(nullptr, kSize, kSize, 1);
    o_blend_func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    o_shader_set(q_text_shader());
    o_gl.glUniform4fARB(q_text_color_location(), 1, 1, 1, 1);
    q_text_color_forget();
    o_array_bind(scene.raw);
    o_shader_matrices_update();
    if (!per_line)
        glDrawElements(GL_TRIANGLES, GLsizei(scene.raw_indices.size()), GL_UNSIGNED_INT,
                       scene.raw_indices.data());
    else
        for (int i = 0; i < kLines; i++)
            glDrawElements(GL_TRIANGLES, GLsizei(scene.line_first[i + 1] - scene.line_first[i]),
                           GL_UNSIGNED_INT, scene.raw_indices.data() + scene.line_first[i]);
    o_matrix_pop(nullptr);
}

void action(HInputState *input, void *) {
    if (input->mode != HAM_DRAW) return;
    glClearColor(0.1f, 0.1f, 0.12f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    text_pixel_space_enter(&scene.matrix, kWidth, kHeight);
    switch (scene.mode) {
        case Mode::raw:
        case Mode::raw_lines:
            raw_draw(scene.mode == Mode::raw_lines);
            break;
        case Mode::ours:
            for (int i = 0; i < kLines; i++)
                quiver_text_line_draw(kLeft, line_y(i), kSize, QUIVER_T_SPACE, scene.lines[i], 1, 1,
                                      1, 1, -1);
            break;
        case Mode::glyph:
            for (int i = 0; i < kLines; i++)
                reference_text_line_draw(kLeft, line_y(i), kSize, QUIVER_T_SPACE, scene.lines[i], 1,
                                         1, 1, 1, -1);
            break;
    }
}

}  // namespace

int main() {
    const char *mode = std::getenv("TEXT_SCENE");
    if (mode == nullptr || std::strcmp(mode, "ours") == 0)
        scene.mode = Mode::ours;
    else if (std::strcmp(mode, "raw") == 0)
        scene.mode = Mode::raw;
    else if (std::strcmp(mode, "raw_lines") == 0)
        scene.mode = Mode::raw_lines;
    else if (std::strcmp(mode, "glyph") == 0)
        scene.mode = Mode::glyph;
    else {
        std::fprintf(stderr,
                     "text_scene: TEXT_SCENE is ours, raw, raw_lines or glyph, not \"%s\"\n", mode);
        return 2;
    }
    for (int i = 0; i < kLines; i++)
        std::snprintf(scene.lines[i], sizeof scene.lines[i],
                      "The quick brown fox jumps over the lazy dog %04d", i + 1);
    hatch_init(2, 0, nullptr, kWidth, kHeight, kSamples, FALSE, "text scene");
    o_init(hatch_gl_proc_address_get());
    quiver_font_tables_init();
    quiver_text_init();
    if (scene.mode == Mode::raw || scene.mode == Mode::raw_lines) raw_build();
    uint glyphs = 0;
    for (const char *line : scene.lines)
        for (const char *c = line; *c != 0; c++)
            glyphs += q_text_glyph_index_count(uint8_t(*c)) > 0;
    std::printf("glyphs per frame %u\nlines per frame %d\n", glyphs, kLines);
    std::fflush(stdout);
    hatch_action_func_set(action, nullptr);
    hatch_launch_main_loop();
    return 0;
}
