// The clock, the message box and the text conversions of the Linux bindings.
#include "h_posix.h"
#include "h_report.h"

#include <cstdio>
#include <ctime>
#include <map>

// Messages go to both stderr and stdout, without the caption. The clock counts monotonic
// nanoseconds, so its frequency must stay at one billion. Touch points stay in one map from open
// to close, with no lock around it. The text converters share no state.
void h_posix_message_box(const char *text, const char *caption) {
    (void)caption;
    h_report(stderr, "%s\n", text);
    h_report(stdout, "%s\n", text);
}

uint64_t h_posix_counter() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
}

uint64_t h_posix_counter_frequency() { return 1000000000u; }

namespace {

std::map<intptr_t, HTouchPoint> g_touch_points;  // open touch handles
intptr_t g_touch_next = 1;

}  // namespace

intptr_t h_touch_handle_open(const HTouchPoint &point) {
    // Counting from 1 means handle 0 is not given out, and closed numbers are not reused.
    intptr_t handle = g_touch_next++;
    g_touch_points[handle] = point;
    return handle;
}

bool h_posix_touch_info_get(intptr_t handle, uint32_t count, HTouchPoint *points) {
    auto found = g_touch_points.find(handle);
    // Fills one point whatever the count, and leaves the handle open; on false, points is
    // untouched.
    if (found == g_touch_points.end() || count < 1) return false;
    points[0] = found->second;
    return true;
}

void h_posix_touch_handle_close(intptr_t handle) { g_touch_points.erase(handle); }

std::string h_latin1_to_utf8(const char *text) {
    std::string out;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
        if (*p < 0x80) {
            out += char(*p);
        } else {
            // 0xE9 becomes 0xC3 0xA9: the top two bits, then the low six.
            out += char(0xC0 | (*p >> 6));
            out += char(0x80 | (*p & 0x3F));
        }
    }
    return out;
}

std::string h_utf8_to_latin1(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 0;
        bool valid = length > 0 && i + length <= text.size();
        // The mask strips the length marker: for two bytes 0x7F >> 2 is 0x1F, so 0xC3 0xA9 gives
        // 3, then 0xE9.
        uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; valid && k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3F);
        }
        if (!valid) {  // not UTF-8 after all: keep the byte as it is
            out += char(lead);
            // Advancing one byte lets the next be tried as a lead.
            ++i;
            continue;
        }
        out += code <= 0xFF ? char(code) : '?';
        i += length;
    }
    return out;
}
