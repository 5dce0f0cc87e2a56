// The capture ring: the most recent seconds of the capture device, kept as
// left and right; a third channel is their mix. The device thread writes,
// the frame loop's read callback copies out.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace audio {

constexpr unsigned kCaptureChannels = 3;  // left, right, the mix of both

class CaptureRing {
public:
    explicit CaptureRing(unsigned capacity_frames);

    // Device side: frames of device_channels interleaved 16-bit samples (one
    // channel is heard on both sides; past two only the first two count).
    void write(const int16_t *frames, unsigned count, unsigned device_channels);
    void clear();  // the device is gone: reads give nothing

    // Frame loop side: the most recent min(length, kept) samples of channel,
    // oldest first, one after the other from out, in sample type (0..3).
    // Returns their number; 0 for an unknown channel or type.
    unsigned read(void *out, unsigned type, unsigned channel, unsigned length);

private:
    std::mutex lock_;
    std::vector<float> ring_;  // capacity x 2
    unsigned capacity_, write_ = 0, count_ = 0;
};

}  // namespace audio
