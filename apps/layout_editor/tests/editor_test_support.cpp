/*
 * Gives the editor tests a known starting state, helpers for files and shell commands, and a way
 * to read back what the editor saved. Layout, history and selection are process-wide, so the
 * fixture resets them before a test body runs. Bytes from save_bytes can go to fields_of, which
 * turns them into fields that compare with ==. The operator new and delete here replace the
 * standard ones for the whole program and feed one counter.
 */
#include "editor_test_support.h"

#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

#include "editor_file.h"
#include "editor_history.h"
#include "editor_recovery.h"
#include "editor_selection.h"
#include "parcel.h"

namespace {
// Atomic because threads may allocate at the same time. Its constant initialiser has it ready
// before dynamic initialisers run, whose allocations count too.
std::atomic<uint64_t> allocations{0};
}  // namespace

// Every operator new of the test program is counted (the history's steps,
// strings and containers all come through here).
void *operator new(size_t size) {
    allocations++;
    // Zero bytes must still give a non-null pointer; malloc(0) may return null, which would end
    // here as bad_alloc.
    if (void *p = malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The nothrow form too (std::stable_sort's buffer), so every delete below
// frees what this malloc gave.
void *operator new(size_t size, const std::nothrow_t &) noexcept {
    allocations++;
    return malloc(size ? size : 1);
}
void operator delete(void *p) noexcept { free(p); }
void operator delete(void *p, size_t) noexcept { free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { free(p); }

// Reads and zeroes in one step, so an allocation on another thread lands in this count or the
// next. A call before the measured code drops what came earlier.
uint64_t allocations_since_last_read() { return allocations.exchange(0); }

// Limits are set again for each test, so one that lowers them does not pass them on; 64u << 20 is
// 67,108,864.
void EditorTest::SetUp() {
    ASSERT_TRUE(scratch_.made());
    q_editor_layout_clear();
    q_editor_history_clear();
    q_editor_history_limits_set(1000, 64u << 20);
    q_editor_history_saved_mark();
    q_editor_recovery_forget();
    q_editor_selection_clear();
}

void EditorTest::TearDown() {
    q_editor_layout_clear();
    q_editor_history_clear();
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

bool file_exists(const std::string &path) { return std::ifstream(path).good(); }

// EXPECT, as ASSERT cannot stand in a function that returns a value: after a failed save this
// still returns whatever could be read.
std::string save_bytes() {
    std::string path = "save_bytes.layout";
    EXPECT_TRUE(q_editor_save_quiet(path.c_str()));
    std::string bytes = read_file(path);
    remove(path.c_str());
    return bytes;
}

// The pointer leads into q_editor_widgets itself, so writes through it change the layout.
QEditorWidget *added(uint type, float x, float y) {
    uint index = q_editor_widget_add(type, x, y);
    return &q_editor_widgets[index];
}

std::vector<QEditorWidgetImage> layout_images() {
    std::vector<QEditorWidgetImage> images(q_editor_widget_count);
    for (uint i = 0; i < q_editor_widget_count; i++)
        q_editor_widget_image_take(&q_editor_widgets[i], &images[i]);
    return images;
}

int run(const std::string &command, std::string *output) {
    FILE *p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buffer[4096];
    size_t n;
    // Callers reuse one string for several commands. If popen fails, the old content stays.
    output->clear();
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) output->append(buffer, n);
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<Field> fields_of(const std::string &bytes) {
    std::vector<Field> fields;
    size_t p = 0;
    // Big-endian: 3F 80 00 00 gives 0x3F800000. The uint8_t casts stop bytes from 0x80 up being
    // sign-extended where char is signed. Nothing is checked here: at + 3 must lie inside bytes.
    auto u32 = [&](size_t at) {
        return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
               (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
    };
    while (p + 5 < bytes.size()) {
        Field f;
        f.tag = uint8_t(bytes[p]);
        if (u32(p + 1) != 1) break;
        size_t zero = bytes.find('\0', p + 5);
        if (zero == std::string::npos) break;
        // With p at 0 and the name "size", the name fills bytes 5 to 8, its zero is byte 9 and the
        // value starts at 10.
        f.name = bytes.substr(p + 5, zero - p - 5);
        p = zero + 1;
        char text[64];
        if (f.tag == P_TYPE_UINT8 && p + 1 <= bytes.size()) {
            snprintf(text, sizeof text, "%u", unsigned(uint8_t(bytes[p])));
            p += 1;
        } else if ((f.tag == P_TYPE_UINT32 || f.tag == P_TYPE_REAL32) && p + 4 <= bytes.size()) {
            uint32_t v = u32(p);
            if (f.tag == P_TYPE_REAL32) {
                float r;
                // Copies the bits, so 0x3F800000 becomes 1. %g keeps six significant digits, so
                // floats closer than that compare equal as text.
                memcpy(&r, &v, 4);
                snprintf(text, sizeof text, "%g", double(r));
            } else {
                snprintf(text, sizeof text, "%u", v);
            }
            p += 4;
        } else if (f.tag == P_TYPE_STRING) {
            size_t end = bytes.find('\0', p);
            if (end == std::string::npos) break;
            f.value = bytes.substr(p, end - p);
            fields.push_back(f);
            p = end + 1;
            // Skips the shared ending below, which would copy text, unset for a string.
            continue;
        } else {
            // An unknown tag or a value cut short ends the walk; fields already read are kept.
            break;
        }
        f.value = text;
        fields.push_back(f);
    }
    return fields;
}

void layout_of_every_type(uint options) {
    for (uint type = 0; type < Q_ET_COUNT; type++) {
        // Adds to the layout without clearing it, so repeated calls pile up. Positions step with
        // the type: type 5 lands at (-0.1, -0.1).
        uint i = q_editor_widget_add(type, 0.02f * type - 0.2f, 0.1f - 0.04f * type);
        QEditorWidget *w = &q_editor_widgets[i];
        snprintf(w->comment, sizeof w->comment, "widget %u", type);
        switch (q_editor_type_group(type)) {
            case Q_EG_TEXT:
                w->data.text.size = 0.01f + 0.001f * type;
                w->data.text.spacing = 0.25f;
                w->data.text.center = 0.5f;
                w->data.text.color[1] = 0.5f;
                w->data.text.color_active[3] = 0.75f;
                break;
            case Q_EG_OPTIONS:
                w->data.options.count = options;
                w->data.options.scale = 0.07f;
                // Stops at the array's capacity; with 0 options no text is written.
                for (uint k = 0; k < options && k < Q_EDITOR_OPTION_MAX; k++)
                    snprintf(w->data.options.array[k], Q_EDITOR_OPTION_TEXT, "choice %u", k);
                break;
            case Q_EG_ICON:
                w->data.icon.icon = 20 + type;
                w->data.icon.scale = 0.06f;
                w->data.icon.color_active = TRUE;
                w->data.icon.color[2] = 0.25f;
                break;
            case Q_EG_WINDOW:
                w->data.window.split = 0.3f;
                break;
            case Q_EG_SURFACE:
                w->data.surface.normal[0] = 0.2f;
                w->data.surface.normal[1] = -0.1f;
                break;
            case Q_EG_IMAGE:
                w->data.image.u_start = 0.1f;
                w->data.image.v_start = 0.2f;
                w->data.image.u_end = 0.9f;
                w->data.image.v_end = 0.8f;
                break;
            case Q_EG_NONE:
                break;
        }
    }
}
