// The device thread: opens the playback and capture devices, feeds the first
// from the mixer and the capture ring from the second, and keeps time on its
// own clock when a device is missing, gone, or takes samples faster than it
// plays them (ALSA's null device). Nothing here ever waits for the frame loop,
// and the frame loop never waits for a device.
#pragma once

#include <string>

namespace audio {

class Mixer;
class CaptureRing;

struct DeviceNames {
    std::string playback = "default", capture = "default";
};

// Quiets ALSA's own messages (this unit says once what went wrong); call
// before any other ALSA call.
void device_messages_quiet();
// Starts the thread; it runs for the life of the process and closes its
// devices when the process ends normally (a device that fails is closed at once).
void device_thread_start(Mixer *mixer, CaptureRing *capture, const DeviceNames &names);

}  // namespace audio
