/*
 * Keeps the newest frames in a ring guarded by one mutex, so writer and reader may be on different
 * threads. write_ is the slot the next frame goes to and count_ says how many slots before it are
 * valid; read() finds its start from these two.
 */
#include "audio_capture.h"

#include "audio_samples.h"

namespace audio {

CaptureRing::CaptureRing(unsigned capacity_frames)
    : ring_(size_t(capacity_frames) * 2, 0.0f), capacity_(capacity_frames) {}

void CaptureRing::write(const int16_t *frames, unsigned count, unsigned device_channels) {
    if (device_channels == 0) return;
    std::lock_guard<std::mutex> hold(lock_);
    for (unsigned f = 0; f < count; f++) {
        const int16_t *frame = frames + size_t(f) * device_channels;
        ring_[2 * size_t(write_)] = float(frame[0]) / 32768.0f;
        ring_[2 * size_t(write_) + 1] = float(frame[device_channels > 1 ? 1 : 0]) / 32768.0f;
        write_ = write_ + 1 == capacity_ ? 0 : write_ + 1;
    }
    count_ = std::min(capacity_, count_ + count);
}

void CaptureRing::clear() {
    std::lock_guard<std::mutex> hold(lock_);
    count_ = 0;
}

unsigned CaptureRing::read(void *out, unsigned type, unsigned channel, unsigned length) {
    if (out == nullptr || sample_size(type) == 0 || channel >= kCaptureChannels) return 0;
    std::lock_guard<std::mutex> hold(lock_);
    unsigned n = std::min(length, count_);
    // Adding capacity_ first keeps the unsigned subtraction from wrapping: capacity 10, write_ 2
    // and n 5 give 7, so slots 7, 8, 9, 0, 1 are read.
    unsigned from = (write_ + capacity_ - n) % capacity_;
    for (unsigned i = 0; i < n; i++) {
        const float *frame = &ring_[2 * size_t((from + i) % capacity_)];
        float value = channel < 2 ? frame[channel] : (frame[0] + frame[1]) * 0.5f;
        sample_write(value, out, type, i);
    }
    return n;
}

}  // namespace audio
