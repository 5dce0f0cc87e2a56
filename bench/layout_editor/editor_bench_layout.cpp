// Writes the layout the editor's frame benchmark loads: N widgets (default
// 256) of the types that draw a preview, cycling through them, on a grid that
// fills the canvas. Usage: editor_bench_layout FILE [N]
#include <cstdio>
#include <cstdlib>

#include "editor_file.h"
#include "editor_model.h"

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: editor_bench_layout FILE [N]\n");
        return 2;
    }
    const long n = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 256;
    const uint types[] = {Q_ET_TEXT_LINE_DRAW,    Q_ET_TEXT_LINE_EDIT,   Q_ET_TEXT_BUTTON,
                          Q_ET_ICON_BUTTON,       Q_ET_ICON_TOGGLE,      Q_ET_SLIDER_RADIAL,
                          Q_ET_WHEEL_RADIAL,      Q_ET_TEXT_INT_EDIT,    Q_ET_SELECT_RADIAL,
                          Q_ET_BACKGROUND_SQUARE, Q_ET_BACKGROUND_SHAPE, Q_ET_TEXT_DOUBLE_EDIT};
    const long columns = 16;
    for (long i = 0; i < n; i++) {
        const float x = -0.95f + 1.9f * float(i % columns) / float(columns);
        const float y = 0.6f - 1.0f * float((i / columns) % 16) / 16.0f;
        if (q_editor_widget_add(types[i % (sizeof types / sizeof *types)], x, y) == ~0u) return 1;
    }
    return q_editor_save_quiet(argv[1]) ? 0 : 1;
}
