// Text buttons: a line of text that acts as a push button, and a column of
// them under one id, one part per line.
#include "quiver.h"

#include "q_widget.h"

namespace {

// The list's lines stand this many letter sizes apart.
constexpr float kListLineStep = 2.2f;

struct TextButton {
    void *id;
    uint part;
    float x, y, center, size, spacing;
    const char *text;
    const float *colour, *active;  // RGBA
};

// Draw pass: the text in its colour, then its line element over exactly the
// drawn text (the length the draw returns, not a measurement).
void button_draw(HInputState *input, const TextButton &b) {
    const float *c = q_widget_active(input, b.id, b.part) ? b.active : b.colour;
    float x = b.x;
    if (b.center >= 0.001f)
        x -= quiver_text_line_length(b.size, b.spacing, b.text, uint(-1)) * b.center;
    float drawn =
        quiver_text_line_draw(x, b.y, b.size, b.spacing, b.text, c[0], c[1], c[2], c[3], uint(-1));
    const float from[3] = {x, b.y, 0}, to[3] = {x + drawn, b.y, 0};
    quiver_element_add_line(input, b.id, b.part, from, to);
}

// Event pass: a release over it, the forced element or Face A of a focused
// user; no drag limit.
bool button_event(HInputState *input, const TextButton &b) {
    return q_widget_activated(input, b.id, b.part, Q_EDGE_RELEASE);
}

}  // namespace

extern "C" boolean quiver_text_button(HInputState *input, void *id, float pos_x, float pos_y,
                                      float center, float size, float spacing, const char *text,
                                      float red, float green, float blue, float alpha,
                                      float red_active, float green_active, float blue_active,
                                      float alpha_active) {
    if (input->mode != HAM_DRAW && input->mode != HAM_EVENT) return FALSE;
    const float colour[4] = {red, green, blue, alpha};
    const float active[4] = {red_active, green_active, blue_active, alpha_active};
    const TextButton button = {id, 0, pos_x, pos_y, center, size, spacing, text, colour, active};
    if (input->mode == HAM_DRAW) {
        button_draw(input, button);
        return FALSE;
    }
    return button_event(input, button) ? TRUE : FALSE;
}

// The lines stand one under the other from pos_y down, each aligned by
// center like a text button, each its own part of id. The forced element (and
// so a null id) activates the first line.
extern "C" uint quiver_text_button_list(HInputState *input, void *id, float pos_x, float pos_y,
                                        float center, float size, float spacing, const char **texts,
                                        uint count, float red, float green, float blue, float alpha,
                                        float red_active, float green_active, float blue_active,
                                        float alpha_active) {
    const uint none = uint(-1);
    if (input->mode != HAM_DRAW && input->mode != HAM_EVENT) return none;
    if (texts == nullptr || count == 0) return none;
    const float colour[4] = {red, green, blue, alpha};
    const float active[4] = {red_active, green_active, blue_active, alpha_active};
    if (input->mode == HAM_EVENT && q_widget_forced(id)) return 0;
    for (uint i = 0; i < count; i++) {
        const float y = pos_y - float(i) * size * kListLineStep;
        const TextButton line = {id, i, pos_x, y, center, size, spacing, texts[i], colour, active};
        if (input->mode == HAM_DRAW)
            button_draw(input, line);
        else if (button_event(input, line))
            return i;
    }
    return none;
}
