// Renders the toolkit's glyph set and its 3D icons into one PNG so a person
// can look at them:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" quiver_contact_sheet [out.png]
//
// The upper page gives every code from 32 to 255 a cell with its glyph and its
// number, and a few lines of sample text below show the kerning. The lower
// page gives each of the 82 icons a cell with its number: large at full depth
// and lit, small beside it pressed flat as when no pointer is near. Writes
// "quiver_contact_sheet.png" when no path is given. The platform's log files
// go to a temporary directory, which is removed afterwards.
#include "quiver.h"

#include "q_draw_path.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"
#include "tool_options.h"
#pragma GCC diagnostic pop

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint kWidth = 1200;
constexpr uint kHeight = 1000;
constexpr uint kColumns = 16;
constexpr float kCell = kWidth / float(kColumns);  // 75 pixels
constexpr float kGlyphSize = 32;                   // pixels per glyph unit
constexpr float kLabelSize = 9;

// Scene units are pixels from the bottom-left corner of the window.
void pixel_matrix(OMatrix *m) {
    float aspect = float(kHeight) / float(kWidth);
    o_matrix_identity(m);
    o_matrix_frustum(m, -1, 1, -aspect, aspect, 1, 100);
    o_matrix_translate(m, -1, -aspect, -1);
    o_matrix_scale(m, 2.0f / kWidth, 2.0f / kWidth, 1);
}

void draw_glyph_cells() {
    for (uint code = 32; code < 256; code++) {
        uint cell = code - 32, column = cell % kColumns, row = cell / kColumns;
        float left = column * kCell, top = kHeight - row * 56.0f - 8;
        char label[8], glyph[2] = {char(code), 0};
        std::snprintf(label, sizeof(label), "%u", code);
        quiver_text_line_draw(left + 4, top - kLabelSize, kLabelSize, QUIVER_T_SPACE, label, 0.5f,
                              0.6f, 0.8f, 1, -1);
        quiver_text_line_draw(left + 24, top - 42, kGlyphSize, 0, glyph, 1, 1, 1, 1, -1);
    }
}

void draw_samples() {
    const char *lines[] = {
        "The quick brown fox jumps over the lazy dog. 0123456789",
        "AVATAR To Wa Ty LT \"quoted\" (x) [y] {z} 50% a+b=c #1 @home",
        "\xC0\xE9\xEE\xF5\xFC \xC5ngstr\xF6m, gar\xE7on, na\xEFve, \xA9 \xB1\xB5 \x80 \x85 \x99",
    };
    float y = 160;
    for (const char *line : lines) {
        float width = quiver_text_line_length(22, QUIVER_T_SPACE, line, -1);
        quiver_text_line_draw(kWidth * 0.5f - width * 0.5f, y, 22, QUIVER_T_SPACE, line, 1, 0.9f,
                              0.6f, 1, -1);
        y -= 44;
    }
}

constexpr uint kIconColumns = 10;
constexpr float kIconCellWidth = kWidth / float(kIconColumns);  // 120 pixels
constexpr float kIconCellHeight = 110;
constexpr float kIconLit = 72;  // pixels wide
constexpr float kIconFlat = 36;

// A narrow view (the icons are seen nearly head-on wherever they stand), in
// pixels from the bottom-left corner, depth in pixels too.
void icon_matrix(OMatrix *m) {
    float aspect = float(kHeight) / float(kWidth);
    o_matrix_identity(m);
    o_matrix_frustum(m, -0.1f, 0.1f, -0.1f * aspect, 0.1f * aspect, 1, 100);
    o_matrix_translate(m, -1, -aspect, -10);
    o_matrix_scale(m, 2.0f / kWidth, 2.0f / kWidth, 2.0f / kWidth);
}

void draw_icon_cells() {
    // No pointers: flatness 0 presses an icon flat, 1 keeps it at full depth.
    HPointer none[1] = {};
    HInputState input = {};
    input.pointers = none;
    input.mode = HAM_DRAW;
    input.frame_number = 1;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    for (uint icon = 0; icon < QUIVER_OBJECT_COUNT; icon++) {
        float left = float(icon % kIconColumns) * kIconCellWidth;
        float top = kHeight - float(icon / kIconColumns) * kIconCellHeight - 6;
        float y = top - kIconCellHeight * 0.55f;
        quiver_object_draw(&input, icon, left + 52, y, 0, kIconLit, 1, nullptr);
        quiver_object_draw(&input, icon, left + 100, y - 20, 0, kIconFlat, 0, nullptr);
    }
    glDisable(GL_DEPTH_TEST);
    for (uint icon = 0; icon < QUIVER_OBJECT_COUNT; icon++) {
        float left = float(icon % kIconColumns) * kIconCellWidth;
        float top = kHeight - float(icon / kIconColumns) * kIconCellHeight - 6;
        char label[8];
        std::snprintf(label, sizeof(label), "%u", icon);
        quiver_text_line_draw(left + 4, top - 12, 12, QUIVER_T_SPACE, label, 0.5f, 0.6f, 0.8f, 1,
                              -1);
    }
}

// The window's pixels, top row first.
void read_page(std::vector<uint8_t> *page) {
    std::vector<uint8_t> pixels(kWidth * kHeight * 4);
    glFinish();
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up, PNG rows top-down.
    page->resize(pixels.size());
    for (uint row = 0; row < kHeight; row++)
        std::copy_n(&pixels[(kHeight - 1 - row) * kWidth * 4], kWidth * 4,
                    &(*page)[row * kWidth * 4]);
    for (uint i = 3; i < page->size(); i += 4) (*page)[i] = 255;
}

bool write_png(const char *path, const std::vector<uint8_t> &pixels, uint height) {
    AmbitFileReplace replace;
    char error[512];
    if (!ambit_file_replace_begin(&replace, path, error, sizeof error)) {
        std::fprintf(stderr, "%s\n", error);
        return false;
    }
    const bool written =
        stbi_write_png(replace.temp, kWidth, int(height), 4, pixels.data(), kWidth * 4) != 0;
    if (ambit_file_replace_end(&replace, written ? TRUE : FALSE, error, sizeof error)) return true;
    std::fprintf(stderr, "%s\n", error);
    return false;
}

// The platform writes its logs into the working directory and loads plug-ins
// from it: run in a fresh one.
std::string enter_scratch_directory(const char *output, std::string *scratch) {
    std::string path = output;
    if (path.empty() || path[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof(cwd)) == nullptr) return "";
        path = std::string(cwd) + "/" + path;
    }
    char pattern[] = "/tmp/quiver_contact_sheet.XXXXXX";
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) return "";
    *scratch = pattern;
    return path;
}

void leave_scratch_directory(const std::string &scratch) {
    for (const char *name : {"my_stdout.txt", "my_stderr.txt"})
        std::remove((scratch + "/" + name).c_str());
    if (chdir("/") == 0) rmdir(scratch.c_str());
}

}  // namespace

int main(int argc, char **argv) {
    const ToolUsage tool = {
        "quiver_contact_sheet",
        "[out.png]",
        "Renders the glyph set and the icons (lit and flat, with their numbers)\n"
        "to one PNG (default quiver_contact_sheet.png). Needs a display.\n",
        0,
        1,
        nullptr};
    if (int status = tool_options_check(tool, argc, argv); status >= 0) return status;
    std::string scratch;
    std::string path =
        enter_scratch_directory(argc > 1 ? argv[1] : "quiver_contact_sheet.png", &scratch);
    if (path.empty()) {
        std::fprintf(stderr, "quiver_contact_sheet: cannot make a scratch directory\n");
        return 1;
    }
    // hatch_init redirects the standard streams; keep the terminal for the result.
    FILE *terminal = fdopen(dup(2), "w");
    hatch_init(0, 0, nullptr, kWidth, kHeight, 0, FALSE, "quiver contact sheet");
    o_init(hatch_gl_proc_address_get());
    quiver_object_init();
    quiver_font_tables_init();
    quiver_text_init();
    // the sheet is for looking at the icons and glyphs themselves, not their lighter levels
    q_draw_path_set(Q_DRAW_FULL_DETAIL);

    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.08f, 0.08f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    OMatrix matrix;
    pixel_matrix(&matrix);
    OMatrix *previous = o_matrix_get();
    o_matrix_set(&matrix);
    draw_glyph_cells();
    draw_samples();
    std::vector<uint8_t> glyphs, icons;
    read_page(&glyphs);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    icon_matrix(&matrix);
    draw_icon_cells();
    read_page(&icons);
    o_matrix_set(previous);
    glyphs.insert(glyphs.end(), icons.begin(), icons.end());
    bool written = write_png(path.c_str(), glyphs, kHeight * 2);
    leave_scratch_directory(scratch);
    if (terminal != nullptr) {
        std::fprintf(terminal,
                     written ? "quiver_contact_sheet: wrote %s\n"
                             : "quiver_contact_sheet: cannot write %s\n",
                     path.c_str());
        std::fclose(terminal);
    }
    return written ? 0 : 1;
}
