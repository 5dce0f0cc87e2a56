// What the audio tests share: the ALSA devices they point the plug-in at and
// the measurements they make on what it played.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// .asoundrc text for a test directory: "out" records playback into
// dir/out.wav at the device's choice of rate, "out44" the same through a
// device that only runs at 44100 Hz, "out_stalling" through one that holds
// the device thread up for 150 ms half a second in, "in" captures dir/in.raw (stereo
// 16-bit at 48000 Hz), "vanish" goes away after 24000 frames, "busy" is
// always busy, "slow" takes 3 s to open. fake_device is the test device
// library.
std::string test_asoundrc(const std::string &dir, const std::string &fake_device);
// Writes frames of stereo 16-bit samples made by sample(frame, channel).
bool raw_stereo_write(const std::string &path, unsigned frames,
                      int (*sample)(unsigned frame, unsigned channel));

// A WAV recording as the ALSA file device writes it (the header's lengths
// are not final while the program runs: the data runs to the end of file).
struct Recording {
    unsigned rate = 0, channels = 0;
    std::vector<int16_t> samples;  // interleaved

    size_t frames() const { return channels ? samples.size() / channels : 0; }
    int16_t at(size_t frame, unsigned channel) const { return samples[frame * channels + channel]; }
};
bool wav_read(const std::string &path, Recording *out);

// First and one past the last frame louder than threshold on any channel;
// begin == end when there is none.
struct Span {
    size_t begin = 0, end = 0;
};
Span loud_span(const Recording &r, int threshold);
int peak(const Recording &r, unsigned channel, Span span);
// Frequency from the zero crossings of channel within span, in Hz.
double zero_crossing_frequency(const Recording &r, unsigned channel, Span span);
// Relative power of frequency in channel within span (Goertzel, per sample).
double tone_power(const Recording &r, unsigned channel, Span span, double frequency);
