// Frames paced to the display. Where the swap does not wait for the display
// (no vsync from the server or the driver), nothing would stop the loop from
// drawing as many frames as the CPU allows, a program with nothing new to
// show included. So after each swap the loop waits out what is left of the
// display's refresh period since the previous frame's end. When the swap did
// wait, a frame already takes a period and there is nothing left to wait.
// The frame clock reads the counter as before, so it measures the real time
// between frames, waits included. HATCH_FRAME_PACING=off turns the waiting off
// (benchmarks that measure what a frame costs).
#include "h_core.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

constexpr double kDefaultRate = 60.0;

void h_sleep_for(uint64_t counts) {
    const uint64_t frequency = h_ws.counter_frequency();
    if (frequency == 0) return;
    std::this_thread::sleep_for(
        std::chrono::nanoseconds((uint64_t)((double)counts * 1e9 / (double)frequency)));
}

HPacingSleep h_sleep = h_sleep_for;

}  // namespace

double h_frame_pacing_rate(double reported) {
    // A rate no display has (0 for unknown, or a driver's nonsense) means the default.
    return reported >= 1.0 && reported <= 1000.0 ? reported : kDefaultRate;
}

void h_frame_pacing_start() {
    HPlatform &p = h_platform;
    const char *setting = std::getenv("HATCH_FRAME_PACING");
    p.pacing_on = setting == nullptr || std::strcmp(setting, "off") != 0;
    p.pacing_started = false;
    if (!p.pacing_on) return;
    const double rate = h_frame_pacing_rate(h_ws.refresh_rate());
    p.pacing_period = (uint64_t)((double)h_ws.counter_frequency() / rate);
}

void h_frame_pace() {
    HPlatform &p = h_platform;
    if (!p.pacing_on) return;
    uint64_t now = h_ws.counter();
    if (p.pacing_started && now - p.pacing_last < p.pacing_period) {
        h_sleep(p.pacing_last + p.pacing_period - now);
        now = h_ws.counter();
    }
    p.pacing_last = now;
    p.pacing_started = true;
}

HPacingSleep h_frame_pacing_sleep_set(HPacingSleep sleep) {
    HPacingSleep previous = h_sleep;
    h_sleep = sleep != nullptr ? sleep : h_sleep_for;
    return previous;
}
