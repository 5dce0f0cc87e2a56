// A recorded session's bytes through the reader and the controller model:
// the first byte picks the recorded layout or one whose axis ranges come
// from the next bytes (empty, reversed, the whole int32 span); every record
// that is read is fed, and every axis value must stay finite and in range.
#include "gamepad_pad.h"
#include "gamepad_source.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Quiet : GamepadPad::Sink {
    void button(GamepadButton button, bool) override {
        if (button >= GP_BUTTON_COUNT) abort();
    }
};

void check(const GamepadPad &pad) {
    for (unsigned i = 0; i < pad.axis_count(); i++) {
        float v[2];
        pad.value(i, v);
        float low = pad.axis(i).kind == GP_AXIS_STICK ? -1.0f : 0.0f;
        for (float x : v)
            if (!std::isfinite(x) || x < low || x > 1.0f) abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    GamepadCapabilities caps;
    gamepad_capabilities_recorded(&caps);
    size_t at = 1;
    if (data[0] & 1) {
        const uint16_t codes[] = {ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ, ABS_HAT0X, ABS_GAS};
        for (uint16_t code : codes) {
            int32_t range[3] = {};
            if (size - at < sizeof range) break;
            std::memcpy(range, data + at, sizeof range);
            at += sizeof range;
            caps.abs[code] = {true, range[0], range[1], range[2]};
        }
        caps.has_key[BTN_TL2] = data[0] & 2;
    }
    GamepadPad pad(caps);
    Quiet sink;
    check(pad);

    int fd = memfd_create("session", 0);
    if (fd < 0) return 0;
    if (write(fd, data + at, size - at) != ssize_t(size - at)) {
        close(fd);
        return 0;
    }
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    GamepadReader reader;
    if (reader.open(path)) {
        input_event e;
        for (;;) {
            GamepadRead got = reader.next(&e, 1e12);
            if (got == GamepadRead::record) {
                pad.feed(e, sink);
                pad.resync_done();
                check(pad);
            } else if (got != GamepadRead::malformed) {
                break;
            }
        }
    }
    close(fd);
    pad.release_all(sink);
    for (unsigned b = 0; b < GP_BUTTON_COUNT; b++)
        if (pad.held(GamepadButton(b))) abort();
    return 0;
}
