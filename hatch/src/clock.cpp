// The frame clock: whole seconds and fractions of 1/4294967295 second from
// the window system's monotonic counter.
#include "h_core.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr uint64_t H_FRACTIONS_PER_SECOND = 4294967295ull;

// HATCH_FRAME_CLOCK=seconds makes every frame last exactly that long for the
// program (delta_time and minute_time), whatever the real time: picture tests
// take the same frame of an animation on every run. Read once; unset, empty,
// not a number or not in (0, 1] is the real clock.
double h_fixed_frame_seconds() {
    static const double seconds = [] {
        const char *text = std::getenv("HATCH_FRAME_CLOCK");
        if (text == nullptr || *text == '\0') return 0.0;
        char *end = nullptr;
        const double value = std::strtod(text, &end);
        return *end == '\0' && std::isfinite(value) && value > 0 && value <= 1 ? value : 0.0;
    }();
    return seconds;
}

uint64_t h_counter_frequency() {
    static const uint64_t frequency = h_ws.counter_frequency();  // read once per process
    return frequency;
}

}  // namespace

void h_clock_start() {
    hatch_get_current_time(&h_platform.clock_seconds, &h_platform.clock_fractions);
}

void h_clock_advance(HInputState *input) {
    uint seconds = 0, fractions = 0;
    hatch_get_current_time(&seconds, &fractions);
    // Every operand as double, so a smaller fraction than last time just subtracts.
    double delta =
        ((double)fractions - (double)h_platform.clock_fractions) / (double)H_FRACTIONS_PER_SECOND +
        ((double)seconds - (double)h_platform.clock_seconds);
    h_platform.clock_seconds = seconds;
    h_platform.clock_fractions = fractions;
    if (h_fixed_frame_seconds() > 0) delta = h_fixed_frame_seconds();
    input->delta_time = delta;
    input->minute_time += delta / 60.0;
    if (input->minute_time >= 1.0) input->minute_time -= 1.0;
}

extern "C" {

void hatch_get_current_time(uint *seconds, uint *fractions) {
    uint64_t counter = h_ws.counter();
    uint64_t frequency = h_counter_frequency();
    if (seconds != nullptr) *seconds = (uint)(counter / frequency);
    if (fractions != nullptr)
        *fractions = (uint)((counter % frequency) * H_FRACTIONS_PER_SECOND / frequency);
}

float hatch_time_delta_get(void) { return (float)hatch_get_input_state()->delta_time; }

}  // extern "C"
