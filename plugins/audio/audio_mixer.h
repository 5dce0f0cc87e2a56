// The mixer: the sounds kept, their playing instances and the streams, mixed
// into interleaved stereo 16-bit frames at the device's rate. The frame loop
// changes it through the public calls; the device thread calls mix(). Both
// hold the one lock only for the work itself, never across device I/O, and
// mix() allocates nothing.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace audio {

constexpr unsigned kNone = 0xFFFFFFFFu;  // handle of something that was not made
constexpr unsigned kMaxVoices = 256;     // instances playing at once
constexpr unsigned kMaxStreams = 32;
constexpr unsigned kMixChunk = 1024;  // frames mixed per pass of the scratch buffer

// Where the sounds are heard from: a position, a turn about the up axis
// (0 faces -z with +x to the right) and the distance within which a sound is
// heard at full volume (0: no fall-off with distance).
struct Listener {
    float position[3] = {0, 0, 0};
    float yaw = 0;
    float reference_distance = 1;
};

// How one instance plays: volume, pitch (1 plays at the sound's own rate),
// whether it repeats until stopped, and its position for panning.
struct Placement {
    float position[3] = {0, 0, 0};
    float volume = 1;
    float pitch = 1;
    bool loop = false;
};

class Mixer {
public:
    Mixer();

    // Frame loop side. Sounds: samples of type (0..3), 1 or 2 channels
    // (interleaved), frames per channel, their rate. kNone for bad arguments.
    unsigned sound_create(unsigned type, unsigned channels, unsigned frames, unsigned rate,
                          const void *data);
    void sound_destroy(unsigned sound);                         // stops its instances too
    unsigned play(unsigned sound, const Placement &placement);  // kNone when nothing plays
    void set(unsigned playing, const Placement &placement);
    bool is_playing(unsigned playing);
    void stop(unsigned playing);

    // Streams: queued samples of one format played as they come.
    unsigned stream_create(unsigned rate, unsigned channels, unsigned type, float volume,
                           unsigned capacity_frames);
    // Queues what fits; returns the frames taken.
    unsigned stream_feed(unsigned stream, const void *data, unsigned frames);
    unsigned stream_buffer_left(unsigned stream);  // frames queued and not yet played
    void stream_set(unsigned stream, bool paused, unsigned rate, float volume);
    void stream_destroy(unsigned stream);

    void listener_set(const Listener &listener);
    void master_volume_set(float volume);

    // Device side.
    void rate_set(unsigned rate);
    unsigned rate() const { return rate_.load(); }
    // Mixes frames stereo frames into out (2 x frames values).
    void mix(int16_t *out, unsigned frames);

private:
    struct Sound {
        std::vector<float> samples;  // interleaved
        unsigned channels = 0, frames = 0, rate = 0;
        bool used = false;
    };
    struct Voice {
        bool active = false;
        unsigned handle = 0, sound = 0;
        double position = 0;  // in frames of the sound
        Placement placement;
        float gain[2] = {0, 0};
    };
    struct Stream {
        bool used = false, paused = false;
        unsigned handle = 0, rate = 0, channels = 0, type = 0, capacity = 0;
        float volume = 1;
        std::vector<float> ring;  // capacity x channels
        unsigned read = 0, count = 0;
        double fraction = 0;
    };

    unsigned handle_new();  // instances and streams share one count
    Voice *voice_find(unsigned playing);
    Stream *stream_find(unsigned stream);
    void gains_update(Voice &voice);
    void voices_mix(float *out, unsigned frames);
    void streams_mix(float *out, unsigned frames);

    std::mutex lock_;
    std::vector<Sound> sounds_;
    std::array<Voice, kMaxVoices> voices_{};
    std::array<Stream, kMaxStreams> streams_{};
    Listener listener_;
    unsigned next_handle_ = 1;
    std::atomic<unsigned> rate_{48000};
    std::atomic<float> master_{0.5f};
    float scratch_[2 * kMixChunk];
};

}  // namespace audio
