// The interface's sample types and their conversion to and from the float
// values the mixer and the capture ring work in (full scale is -1..1).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace audio {

enum SampleType : unsigned { kInt8 = 0, kInt16 = 1, kInt32 = 2, kFloat32 = 3 };

// Bytes of one sample of type, 0 for a type the interface does not have.
inline size_t sample_size(unsigned type) {
    switch (type) {
        case kInt8:
            return 1;
        case kInt16:
            return 2;
        case kInt32:
        case kFloat32:
            return 4;
        default:
            return 0;
    }
}

// Sample index of data (of a valid type) as a float; NaN and infinities read as silence.
inline float sample_read(const void *data, unsigned type, size_t index) {
    const uint8_t *bytes = static_cast<const uint8_t *>(data) + index * sample_size(type);
    switch (type) {
        case kInt8:
            return float(int8_t(bytes[0])) / 128.0f;
        case kInt16: {
            int16_t v;
            memcpy(&v, bytes, 2);
            return float(v) / 32768.0f;
        }
        case kInt32: {
            int32_t v;
            memcpy(&v, bytes, 4);
            return float(double(v) / 2147483648.0);
        }
        default: {
            float v;
            memcpy(&v, bytes, 4);
            return std::isfinite(v) ? v : 0.0f;
        }
    }
}

// Writes value (clipped to full scale for the integer types) as sample index of data.
inline void sample_write(float value, void *data, unsigned type, size_t index) {
    uint8_t *bytes = static_cast<uint8_t *>(data) + index * sample_size(type);
    switch (type) {
        case kInt8: {
            int8_t v = int8_t(std::clamp(std::lround(value * 128.0f), -128l, 127l));
            memcpy(bytes, &v, 1);
            break;
        }
        case kInt16: {
            int16_t v = int16_t(std::clamp(std::lround(value * 32768.0f), -32768l, 32767l));
            memcpy(bytes, &v, 2);
            break;
        }
        case kInt32: {
            double scaled = std::clamp(double(value) * 2147483648.0, -2147483648.0, 2147483647.0);
            int32_t v = int32_t(std::llround(scaled));
            memcpy(bytes, &v, 4);
            break;
        }
        default:
            memcpy(bytes, &value, 4);
            break;
    }
}

}  // namespace audio
