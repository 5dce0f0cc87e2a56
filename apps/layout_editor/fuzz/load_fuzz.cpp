// Arbitrary bytes as a layout file: loading never crashes or leaks, every
// record it keeps is whole (texts terminated, at most 32 options), the layout
// exports, and saving what was loaded and loading that again gives the same
// records.
//
// Built with -DLAYOUT_EDITOR_FUZZ_SEED_MAIN it is instead a small program that
// writes valid layouts into the directory given as its argument (that is how
// corpus/load was made).
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor_export.h"
#include "editor_file.h"
#include "editor_model.h"

namespace {

void check_whole(const QEditorWidget &w) {
    if (strnlen(w.name, Q_EDITOR_NAME_SIZE) >= Q_EDITOR_NAME_SIZE) abort();
    if (strnlen(w.comment, Q_EDITOR_COMMENT_SIZE) >= Q_EDITOR_COMMENT_SIZE) abort();
    if (q_editor_type_group(w.type) != Q_EG_OPTIONS) return;
    if (w.data.options.count > Q_EDITOR_OPTION_MAX) abort();
    for (char *option : w.data.options.array)
        if (strnlen(option, Q_EDITOR_OPTION_SIZE) >= Q_EDITOR_OPTION_TEXT) abort();
}

std::vector<QEditorWidgetImage> images() {
    std::vector<QEditorWidgetImage> all(q_editor_widget_count);
    for (uint i = 0; i < q_editor_widget_count; i++)
        q_editor_widget_image_take(&q_editor_widgets[i], &all[i]);
    return all;
}

}  // namespace

#ifndef LAYOUT_EDITOR_FUZZ_SEED_MAIN

namespace {
int input_fd = -1;
char input_path[64];
std::string copy_path;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // The stream's diagnostics dump whole buffers; the fuzzer need not see them.
    if (!freopen("/dev/null", "w", stdout)) return 0;
    input_fd = memfd_create("layout", 0);
    snprintf(input_path, sizeof input_path, "/proc/self/fd/%d", input_fd);
    copy_path = "/dev/shm/layout_editor_fuzz_" + std::to_string(getpid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (input_fd < 0 || ftruncate(input_fd, 0) != 0) return 0;
    if (pwrite(input_fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
    q_editor_layout_clear();
    q_editor_load(input_path);
    for (uint i = 0; i < q_editor_widget_count; i++) check_whole(q_editor_widgets[i]);
    std::string text;
    q_editor_export_text(&text);
    if (text.find('\0') != std::string::npos) abort();
    auto loaded = images();
    if (q_editor_save_quiet(copy_path.c_str())) {
        q_editor_layout_clear();
        if (!q_editor_load(copy_path.c_str())) abort();
        auto again = images();
        if (again.size() != loaded.size()) abort();
        for (size_t i = 0; i < again.size(); i++)
            if (!q_editor_widget_image_equal(&again[i], &loaded[i])) abort();
        unlink(copy_path.c_str());
    }
    q_editor_layout_clear();
    return 0;
}

#else

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 1;
    }
    std::string dir = argv[1];
    if (!q_editor_save_quiet((dir + "/empty").c_str())) return 1;
    for (uint type = 0; type < Q_ET_COUNT; type++) {
        uint i = q_editor_widget_add(type, 0.02f * type, -0.02f * type);
        snprintf(q_editor_widgets[i].comment, Q_EDITOR_COMMENT_SIZE, "comment */ of %u \\", type);
    }
    strcpy(q_editor_widgets[Q_ET_TEXT_BUTTON].name, "Say \"hi\"\n?\?=");
    if (!q_editor_save_quiet((dir + "/every_type").c_str())) return 1;
    q_editor_layout_clear();
    uint i = q_editor_widget_add(Q_ET_SELECT_RADIAL, 0, 0);
    q_editor_widgets[i].data.options.count = 32;
    if (!q_editor_save_quiet((dir + "/options_32").c_str())) return 1;
    return 0;
}

#endif
