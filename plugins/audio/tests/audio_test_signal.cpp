/*
 * Builds the ALSA configuration and raw capture input for the audio tests, then loads a recorded
 * WAV and measures it. wav_read fills a Recording with interleaved samples, loud_span finds its
 * audible stretch, and that Span can bound the peak, frequency and power measurements. These index
 * the samples unchecked, so the channel and span must lie within the recording.
 */
#include "audio_test_signal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

std::string test_asoundrc(const std::string &dir, const std::string &fake_device) {
    std::ostringstream c;
    // The three "out" devices share one out.wav, so recordings made through them in the same
    // directory cannot be kept side by side.
    c << "pcm_type.fake_device { lib \"" << fake_device << "\" }\n"
      << "pcm.out { type file slave.pcm null file \"" << dir << "/out.wav\" format wav }\n"
      << "pcm.out44 { type file slave.pcm { type fake_device rate 44100 } file \"" << dir
      << "/out.wav\" format wav }\n"
      << "pcm.out_stalling { type file slave.pcm { type fake_device stall 150 } file \"" << dir
      << "/out.wav\" format wav }\n"
      << "pcm.in { type file slave.pcm null file \"/dev/null\" infile \"" << dir << "/in.raw\" }\n"
      << "pcm.vanish { type fake_device frames 24000 }\n"
      << "pcm.busy { type fake_device busy 1 }\n"
      << "pcm.slow { type fake_device open 3000 }\n";
    return c.str();
}

bool raw_stereo_write(const std::string &path, unsigned frames,
                      int (*sample)(unsigned frame, unsigned channel)) {
    std::vector<int16_t> data(size_t(frames) * 2);
    for (unsigned f = 0; f < frames; f++)
        for (unsigned c = 0; c < 2; c++) data[2 * f + c] = int16_t(sample(f, c));
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size() * 2));
    return bool(out);
}

bool wav_read(const std::string &path, Recording *out) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return false;
    auto u16 = [&](size_t at) {
        // Going through uint8_t stops bytes from 0x80 up being sign-extended into the higher bits.
        return unsigned(uint8_t(bytes[at])) | unsigned(uint8_t(bytes[at + 1])) << 8;
    };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    size_t at = 12;
    bool format = false;
    while (at + 8 <= bytes.size()) {
        std::string id = bytes.substr(at, 4);
        size_t size = u32(at + 4);
        if (id == "fmt " && at + 24 <= bytes.size()) {
            if (u16(at + 8) != 1 || u16(at + 22) != 16) return false;  // 16-bit PCM only
            out->channels = u16(at + 10);
            out->rate = u32(at + 12);
            format = true;
        } else if (id == "data") {
            if (!format || out->channels == 0) return false;
            size_t begin = at + 8, frame_bytes = 2 * out->channels;
            // The data chunk's own size is ignored, and a partial last frame is dropped: 10 stereo
            // bytes give 10 / 4 * 2 = 4 samples.
            size_t n = (bytes.size() - begin) / frame_bytes * out->channels;
            out->samples.resize(n);
            memcpy(out->samples.data(), bytes.data() + begin, n * 2);
            return true;
        }
        // RIFF chunks are padded to even length, so a 5-byte chunk advances 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    return false;
}

Span loud_span(const Recording &r, int threshold) {
    Span span;
    bool found = false;
    for (size_t f = 0; f < r.frames(); f++)
        for (unsigned c = 0; c < r.channels; c++)
            if (std::abs(int(r.at(f, c))) > threshold) {
                if (!found) span.begin = f;
                found = true;
                // Moves with each loud frame, so quiet gaps stay inside: loud frames 10 and 50
                // give [10, 51).
                span.end = f + 1;
            }
    return span;
}

int peak(const Recording &r, unsigned channel, Span span) {
    int p = 0;
    for (size_t f = span.begin; f < span.end; f++) p = std::max(p, std::abs(int(r.at(f, channel))));
    return p;
}

double zero_crossing_frequency(const Recording &r, unsigned channel, Span span) {
    // Upward crossings, placed between samples by linear interpolation.
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t f = span.begin + 1; f < span.end; f++) {
        double a = r.at(f - 1, channel), b = r.at(f, channel);
        if (a < 0 && b >= 0) {
            // The test above keeps a - b below zero. With a = -100, b = 300 and f = 8, the
            // crossing is at 7 + 0.25 = 7.25.
            double t = double(f - 1) + a / (a - b);
            if (first < 0) first = t;
            last = t;
            crossings++;
        }
    }
    if (crossings < 2) return 0;
    // N crossings enclose N - 1 periods: 5 crossings over 480 frames at 48000 Hz give 4 / 480 *
    // 48000 = 400 Hz.
    return (crossings - 1) / (last - first) * r.rate;
}

double tone_power(const Recording &r, unsigned channel, Span span, double frequency) {
    double w = 2 * M_PI * frequency / r.rate, c = 2 * std::cos(w), s1 = 0, s2 = 0;
    for (size_t f = span.begin; f < span.end; f++) {
        double s = r.at(f, channel) / 32768.0 + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    double n = double(span.end - span.begin);
    // Dividing by n squared makes spans of different lengths comparable; a full-scale sine at the
    // frequency gives about 0.25. The span must not be empty, as n is the divisor.
    return (s1 * s1 + s2 * s2 - c * s1 * s2) / (n * n);
}
