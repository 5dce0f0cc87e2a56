// Writes sample_session.bin, the recorded session shipped with the plug-in
// for trying it without a controller: about 16 seconds on the widget
// gallery's Navigation page. The stick leans the arrow round, Face B moves
// the focus where it points and Face A presses what has the focus.
//   gamepad_sample_session <out.bin>
#include "gamepad_recording.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int32_t kFull = 32767;

int32_t axis(double v) { return int32_t(std::lround(v * kFull)); }

// The stick leaned to (x, y), up positive (the kernel's y grows downwards).
void lean(GamepadRecording &r, double t, double x, double y) {
    r.stick(t, ABS_X, axis(x), ABS_Y, axis(-y));
}

void tap(GamepadRecording &r, double t, uint16_t code) {
    r.key(t, code, 1);
    r.key(t + 0.3, code, 0);  // held over many frames, as a hand does
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gamepad_sample_session <out.bin>\n");
        return 2;
    }
    GamepadRecording r;
    r.sync(0);  // plugged in
    // One slow turn of the stick: the arrow sweeps round the page.
    for (int i = 0; i <= 60; i++) {
        const double a = 2 * M_PI * i / 60;
        lean(r, 1.0 + 0.05 * i, 0.9 * std::cos(a), 0.9 * std::sin(a));
    }
    // Right and a little down: Face B puts the focus there, Face A presses it.
    const double aims[][2] = {{0.8, 0}, {-0.6, 0.5}, {0.3, -0.8}, {0.5, 0.8}};
    double t = 4.5;
    for (const auto &aim : aims) {
        lean(r, t, aim[0], aim[1]);
        tap(r, t + 0.8, BTN_EAST);
        lean(r, t + 1.4, 0, 0);
        tap(r, t + 1.8, BTN_SOUTH);
        t += 2.8;
    }
    r.sync(t + 0.5);  // the end of the file: unplugged
    if (!r.write(argv[1])) {
        std::fprintf(stderr, "gamepad_sample_session: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
