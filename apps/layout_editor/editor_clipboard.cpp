// The records travel through a scratch file: the save and load code is the one
// reader and writer of the field sequence.
#include "editor_clipboard.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "editor_file.h"
#include "editor_history.h"
#include "editor_message.h"
#include "editor_model.h"
#include "editor_selection.h"

namespace {

long process_id() {
#ifdef _WIN32
    return long(_getpid());
#else
    return long(getpid());
#endif
}

// A character's position in this table is its six-bit value. The encoder indexes it and the
// decoder measures the distance strchr finds, so the order must not change.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A file of our own in the temporary directory, removed with this.
struct Scratch {
    // Empty when no file could be created, which callers test before using it.
    std::string path;
    Scratch() {
        // With the error_code overload a failure is reported instead of thrown, and the current
        // directory serves instead.
        std::error_code error;
        std::string dir = std::filesystem::temp_directory_path(error).string();
        if (error || dir.empty()) dir = ".";
        // Our process's own name; the counter keeps two in one run apart.
        static unsigned counter = 0;
        for (int attempt = 0; attempt < 100 && path.empty(); attempt++) {
            std::string name = dir + "/layout_editor_clipboard_" + std::to_string(process_id()) +
                               "_" + std::to_string(counter++);
            // "x": created here, never an existing file or a link planted there.
            if (FILE *f = fopen(name.c_str(), "wbx")) {
                fclose(f);
                path = name;
            }
        }
    }
    ~Scratch() {
        if (!path.empty()) std::remove(path.c_str());
    }
};

bool read_all(const std::string &path, std::string *out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    *out = bytes.str();
    return true;
}

bool write_all(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Flushing before the test brings out a write error still waiting behind the stream's buffer.
    return bool(out.flush());
}

}  // namespace

// Packs three bytes into 24 bits and takes them out as four six-bit indices. "A" (0x41) gives v =
// 0x410000, so the first two indices are both 16 and the two missing bytes become padding: "QQ==".
void q_editor_base64_encode(const std::string &bytes, std::string *out, size_t line) {
    out->clear();
    size_t column = 0;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) v |= uint8_t(bytes[i + 2]);
        char quad[4] = {kAlphabet[(v >> 18) & 63], kAlphabet[(v >> 12) & 63],
                        i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=',
                        i + 2 < bytes.size() ? kAlphabet[v & 63] : '='};
        for (char c : quad) {
            // The break goes in before the character that would exceed the line, so the text does
            // not end in a line end. A line of 0 means no breaks.
            if (line && column == line) {
                out->push_back('\n');
                column = 0;
            }
            out->push_back(c);
            column++;
        }
    }
}

// Collects six bits per character and emits a byte once eight are there. For "QQ==", v is 16, then
// 1040 with 12 bits waiting; 1040 >> 4 is 65, "A", and the four bits left over are dropped. On
// FALSE, out may hold the bytes decoded so far.
boolean q_editor_base64_decode(const char *text, std::string *out) {
    out->clear();
    uint32_t v = 0;
    int bits = 0, padding = 0;
    for (const char *c = text; *c; c++) {
        if (*c == '\n' || *c == '\r') continue;
        if (*c == '=') {
            padding++;
            continue;
        }
        const char *at = strchr(kAlphabet, *c);
        if (at == nullptr || padding) return FALSE;  // nothing after the padding
        v = (v << 6) | uint32_t(at - kAlphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out->push_back(char((v >> bits) & 0xff));
        }
    }
    return padding <= 2 ? TRUE : FALSE;
}

boolean q_editor_clipboard_text(const uint *indices, uint count, std::string *out) {
    Scratch scratch;
    std::string bytes;
    if (scratch.path.empty() || !q_editor_save_some(scratch.path.c_str(), indices, count) ||
        !read_all(scratch.path, &bytes))
        return FALSE;
    std::string encoded;
    q_editor_base64_encode(bytes, &encoded);
    *out = Q_EDITOR_CLIPBOARD_HEADER "\n" + encoded + "\n";
    return TRUE;
}

uint q_editor_clipboard_paste(const char *text) {
    const size_t header = strlen(Q_EDITOR_CLIPBOARD_HEADER);
    // The line end must follow the header directly, so a text whose first line ends in "10" is not
    // taken for format 1.
    if (text == nullptr || strncmp(text, Q_EDITOR_CLIPBOARD_HEADER, header) != 0 ||
        (text[header] != '\n' && text[header] != '\r')) {
        q_editor_say(
            "layout_editor: the clipboard holds no widgets (its text does not start "
            "with \"%s\")",
            Q_EDITOR_CLIPBOARD_HEADER);
        return 0;
    }
    std::string bytes;
    Scratch scratch;
    if (!q_editor_base64_decode(text + header, &bytes)) {
        q_editor_say("layout_editor: the widgets on the clipboard are damaged; nothing pasted");
        return 0;
    }
    if (scratch.path.empty() || !write_all(scratch.path, bytes)) {
        q_editor_say("layout_editor: no scratch file for the paste; nothing pasted");
        return 0;
    }
    // Read as a load, then taken back and added again, moved, as one step.
    const uint first = q_editor_widget_count;
    // This counts on the load appending behind the existing records: whatever lies from first on
    // came from the clipboard, and the growth of the count is the number read.
    q_editor_load(scratch.path.c_str());
    std::vector<QEditorWidgetImage> images(q_editor_widget_count - first);
    for (size_t k = 0; k < images.size(); k++) {
        q_editor_widget_image_take(&q_editor_widgets[first + k], &images[k]);
        QEditorWidget &w = images[k].widget;
        for (int p = 0; p < 4; p++) {
            w.pos[p * 2] += Q_EDITOR_COPY_OFFSET;
            w.pos[p * 2 + 1] -= Q_EDITOR_COPY_OFFSET;
        }
        q_editor_widget_points_settle(&w);
    }
    // The images were taken before this because the loaded records go away here. The append below
    // then adds them as the one recorded step.
    q_editor_widget_truncate(first);
    if (images.empty()) {
        q_editor_say(
            "layout_editor: no whole widget could be read from the clipboard; nothing "
            "pasted");
        return 0;
    }
    q_editor_do_append(images.data(), uint(images.size()));
    q_editor_selection_clear();
    // The new records stand at the end again, from first on; with the selection just cleared, a
    // toggle selects each.
    for (uint i = first; i < q_editor_widget_count; i++) q_editor_selection_toggle(i);
    return uint(images.size());
}
