/*
 * Mixes placed sounds and fed streams into interleaved 16-bit stereo. Sounds are converted to
 * float once and kept in slots; play() ties a voice to a slot, and mix() moves voices and streams
 * forward, resampling each to the output rate by linear interpolation. One lock guards sounds,
 * voices, streams and listener, and mix() holds it for its whole call, so changes land between
 * calls; the output rate and master volume are set without it. The find, gain and inner mix
 * helpers take no lock and rely on their caller holding it.
 */
#include "audio_mixer.h"

#include "audio_samples.h"

#include <cmath>
#include <cstring>
#include <new>

namespace audio {

namespace {

constexpr float kHalfPi = 1.5707963267948966f;
constexpr unsigned kMaxRate = 768000;

float finite_or(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// Pitch in a range the resampler can step through.
float pitch_sane(float pitch) {
    // The resampler only steps forward, so a zero, negative or non-finite pitch is played at
    // normal speed.
    if (!std::isfinite(pitch) || pitch <= 0) return 1;
    return std::clamp(pitch, 1.0f / 64, 64.0f);
}

float volume_sane(float volume) {
    // NaN, infinite and negative volumes become silence; the top is a gain of 16.
    return std::isfinite(volume) && volume > 0 ? std::min(volume, 16.0f) : 0.0f;
}

}  // namespace

Mixer::Mixer() { memset(scratch_, 0, sizeof(scratch_)); }

unsigned Mixer::sound_create(unsigned type, unsigned channels, unsigned frames, unsigned rate,
                             const void *data) {
    if (sample_size(type) == 0 || (channels != 1 && channels != 2) || frames == 0 || rate == 0 ||
        rate > kMaxRate || data == nullptr)
        return kNone;
    // Converted outside the lock: the mixer keeps playing meanwhile.
    Sound sound;
    try {
        sound.samples.resize(size_t(frames) * channels);
    } catch (const std::bad_alloc &) {
        return kNone;  // no exception may leave a callback
    }
    for (size_t i = 0; i < sound.samples.size(); i++) sound.samples[i] = sample_read(data, type, i);
    sound.channels = channels;
    sound.frames = frames;
    sound.rate = rate;
    sound.used = true;
    std::lock_guard<std::mutex> hold(lock_);
    // The slot's index is the sound's number, so slots are never moved or erased, only reused. A
    // number can therefore come back for another sound after sound_destroy().
    for (size_t i = 0; i < sounds_.size(); i++)
        if (!sounds_[i].used) {
            sounds_[i] = std::move(sound);
            return unsigned(i);
        }
    sounds_.push_back(std::move(sound));
    return unsigned(sounds_.size() - 1);
}

void Mixer::sound_destroy(unsigned sound) {
    // Locals are destroyed in reverse order, so this must be declared before hold for the memory
    // to be freed with the lock released.
    std::vector<float> freed;  // released after the lock
    std::lock_guard<std::mutex> hold(lock_);
    if (sound >= sounds_.size() || !sounds_[sound].used) return;
    // Must happen before the samples go: voices_mix() reads the slot of an active voice without
    // checking used.
    for (Voice &voice : voices_)
        if (voice.active && voice.sound == sound) voice.active = false;
    freed.swap(sounds_[sound].samples);
    sounds_[sound].used = false;
}

// Caches the left and right gain of a voice, so mixing does no trigonometry. It has to run again
// whenever the placement or the listener changes.
void Mixer::gains_update(Voice &voice) {
    const Placement &p = voice.placement;
    float d[3];
    for (int i = 0; i < 3; i++) d[i] = finite_or(p.position[i], 0) - listener_.position[i];
    float distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // The listener's right hand: +x when facing -z.
    float right = d[0] * std::cos(listener_.yaw) - d[2] * std::sin(listener_.yaw);
    // A sound at (3, 0, 4) from a listener with yaw 0 has distance 5 and right 3, so pan is 0.6
    // and the gains become about 0.31 left and 0.95 right. At almost no distance there is no
    // direction, so it is centred and the division by zero avoided.
    float pan = distance > 1e-6f ? std::clamp(right / distance, -1.0f, 1.0f) : 0.0f;
    float gain = volume_sane(p.volume);
    // Full volume up to the reference distance, then falling as its inverse: reference 2 and
    // distance 8 give a quarter. A reference of 0 turns the falloff off.
    if (listener_.reference_distance > 0 && distance > listener_.reference_distance)
        gain *= listener_.reference_distance / distance;
    // Equal power across the two speakers.
    float angle = (pan + 1) * 0.5f * kHalfPi;
    voice.gain[0] = gain * std::cos(angle);
    voice.gain[1] = gain * std::sin(angle);
}

// Voices and streams draw from one counter, so a handle kept after its voice ended does not match
// the slot's next user until the counter has gone all the way round.
unsigned Mixer::handle_new() {
    unsigned handle = next_handle_++;
    if (next_handle_ == kNone) next_handle_ = 1;
    return handle;
}

unsigned Mixer::play(unsigned sound, const Placement &placement) {
    std::lock_guard<std::mutex> hold(lock_);
    if (sound >= sounds_.size() || !sounds_[sound].used) return kNone;
    // Takes the first idle voice; when all are busy the call gives kNone and no running voice is
    // cut off.
    for (Voice &voice : voices_) {
        if (voice.active) continue;
        voice.active = true;
        voice.handle = handle_new();
        voice.sound = sound;
        voice.position = 0;
        voice.placement = placement;
        voice.placement.pitch = pitch_sane(placement.pitch);
        gains_update(voice);
        return voice.handle;
    }
    return kNone;
}

// Ended voices are not found, so set() and stop() with an old handle do nothing.
Mixer::Voice *Mixer::voice_find(unsigned playing) {
    if (playing == kNone) return nullptr;
    for (Voice &voice : voices_)
        if (voice.active && voice.handle == playing) return &voice;
    return nullptr;
}

void Mixer::set(unsigned playing, const Placement &placement) {
    std::lock_guard<std::mutex> hold(lock_);
    Voice *voice = voice_find(playing);
    if (!voice) return;
    // The position stays as it is, so a moving sound plays on without a jump.
    voice->placement = placement;
    voice->placement.pitch = pitch_sane(placement.pitch);
    gains_update(*voice);
}

bool Mixer::is_playing(unsigned playing) {
    std::lock_guard<std::mutex> hold(lock_);
    return voice_find(playing) != nullptr;
}

void Mixer::stop(unsigned playing) {
    std::lock_guard<std::mutex> hold(lock_);
    if (Voice *voice = voice_find(playing)) voice->active = false;
}

unsigned Mixer::stream_create(unsigned rate, unsigned channels, unsigned type, float volume,
                              unsigned capacity_frames) {
    if (sample_size(type) == 0 || (channels != 1 && channels != 2) || rate == 0 || rate > kMaxRate)
        return kNone;
    if (capacity_frames == 0) capacity_frames = rate;  // one second
    // At most 60 seconds; with the rate limited to 768000 the product is 46080000, which fits in
    // unsigned.
    capacity_frames = std::min(capacity_frames, 60 * rate);
    std::vector<float> ring;
    try {
        // Allocated before the lock is taken, so a large ring does not hold up mix().
        ring.assign(size_t(capacity_frames) * channels, 0.0f);
    } catch (const std::bad_alloc &) {
        return kNone;
    }
    std::lock_guard<std::mutex> hold(lock_);
    for (Stream &stream : streams_) {
        if (stream.used) continue;
        stream.used = true;
        stream.paused = false;
        stream.handle = handle_new();
        stream.rate = rate;
        stream.channels = channels;
        stream.type = type;
        stream.capacity = capacity_frames;
        stream.volume = volume_sane(volume);
        stream.ring.swap(ring);
        stream.read = stream.count = 0;
        stream.fraction = 0;
        return stream.handle;
    }
    return kNone;
}

Mixer::Stream *Mixer::stream_find(unsigned stream) {
    if (stream == kNone) return nullptr;
    for (Stream &s : streams_)
        if (s.used && s.handle == stream) return &s;
    return nullptr;
}

unsigned Mixer::stream_feed(unsigned stream, const void *data, unsigned frames) {
    if (data == nullptr) return 0;
    std::lock_guard<std::mutex> hold(lock_);
    Stream *s = stream_find(stream);
    if (!s) return 0;
    // Takes only what fits and overwrites nothing: with capacity 48000 and 47000 queued, 1000 of
    // 2000 frames are taken, and the return value says so.
    unsigned taken = std::min(frames, s->capacity - s->count);
    // The first free slot, just past the queued frames, wrapped at the end of the ring.
    unsigned write = (s->read + s->count) % s->capacity;
    for (unsigned f = 0; f < taken; f++) {
        for (unsigned c = 0; c < s->channels; c++)
            s->ring[size_t(write) * s->channels + c] =
                sample_read(data, s->type, size_t(f) * s->channels + c);
        write = write + 1 == s->capacity ? 0 : write + 1;
    }
    s->count += taken;
    return taken;
}

unsigned Mixer::stream_buffer_left(unsigned stream) {
    std::lock_guard<std::mutex> hold(lock_);
    Stream *s = stream_find(stream);
    return s ? s->count : 0;
}

void Mixer::stream_set(unsigned stream, bool paused, unsigned rate, float volume) {
    std::lock_guard<std::mutex> hold(lock_);
    Stream *s = stream_find(stream);
    if (!s) return;
    s->paused = paused;
    // A rate of 0 or above the limit keeps the present one, while pause and volume are replaced on
    // each call.
    if (rate != 0 && rate <= kMaxRate) s->rate = rate;
    s->volume = volume_sane(volume);
}

void Mixer::stream_destroy(unsigned stream) {
    std::vector<float> freed;
    std::lock_guard<std::mutex> hold(lock_);
    Stream *s = stream_find(stream);
    if (!s) return;
    s->used = false;
    freed.swap(s->ring);
}

void Mixer::listener_set(const Listener &listener) {
    std::lock_guard<std::mutex> hold(lock_);
    for (int i = 0; i < 3; i++) listener_.position[i] = finite_or(listener.position[i], 0);
    listener_.yaw = finite_or(listener.yaw, 0);
    // A negative distance becomes 0, which means no falloff; a non-finite one becomes 1.
    listener_.reference_distance = std::max(finite_or(listener.reference_distance, 1), 0.0f);
    // Gains are cached per voice, so a moved listener must refresh them; idle voices get theirs in
    // play().
    for (Voice &voice : voices_)
        if (voice.active) gains_update(voice);
}

void Mixer::master_volume_set(float volume) { master_.store(volume_sane(volume)); }

void Mixer::rate_set(unsigned rate) {
    // Zero is refused because both mixing loops divide by this rate.
    if (rate != 0 && rate <= kMaxRate) rate_.store(rate);
}

void Mixer::voices_mix(float *out, unsigned frames) {
    const double out_rate = rate_.load();
    for (Voice &voice : voices_) {
        if (!voice.active) continue;
        const Sound &sound = sounds_[voice.sound];
        const float *s = sound.samples.data();
        const size_t n = sound.frames;
        // Source frames per output frame: a 44100 Hz sound at pitch 1 into 48000 Hz steps by
        // 0.91875.
        const double step = sound.rate * double(voice.placement.pitch) / out_rate;
        const bool loop = voice.placement.loop;
        const float g0 = voice.gain[0], g1 = voice.gain[1];
        double position = voice.position;
        for (unsigned f = 0; f < frames; f++) {
            if (position >= double(n)) {
                if (!loop) break;
                // A remainder, not one subtraction, because a large step can pass a short loop
                // several times: position 37 in 10 frames becomes 7.
                position = std::fmod(position, double(n));
            }
            size_t i = size_t(position);
            float t = float(position - double(i));
            // The right-hand neighbour for the interpolation: a loop blends its last frame into
            // its first, other sounds fade into silence.
            size_t j = i + 1 < n ? i + 1 : (loop ? 0 : n);  // n: silence past the end
            if (sound.channels == 1) {
                float a = s[i], b = j < n ? s[j] : 0.0f;
                float v = a + (b - a) * t;
                out[2 * f] += v * g0;
                out[2 * f + 1] += v * g1;
            } else {
                float la = s[2 * i], ra = s[2 * i + 1];
                float lb = j < n ? s[2 * j] : 0.0f, rb = j < n ? s[2 * j + 1] : 0.0f;
                // A stereo sound keeps its sides; the pan only leans it.
                out[2 * f] += (la + (lb - la) * t) * std::min(g0 * 1.41421356f, 1.0f);
                // The factor is the square root of 2: a centred sound at volume 1 has gains of
                // about 0.707, which this brings back to 1. Panning then lowers the far side,
                // while the cap holds the near one at 1.
                out[2 * f + 1] += (ra + (rb - ra) * t) * std::min(g1 * 1.41421356f, 1.0f);
            }
            position += step;
        }
        voice.position = position;
        // Tested after the block too, so a voice that ends exactly with it is free at once and
        // is_playing() turns false.
        if (!loop && position >= double(n)) voice.active = false;
    }
}

void Mixer::streams_mix(float *out, unsigned frames) {
    const double out_rate = rate_.load();
    for (Stream &s : streams_) {
        // An empty stream stays in use and is merely silent; it plays on once it is fed.
        if (!s.used || s.paused || s.count == 0) continue;
        const double step = s.rate / out_rate;
        const unsigned ch = s.channels;
        // Streams are not placed: straight to both sides at their volume.
        for (unsigned f = 0; f < frames && s.count > 0; f++) {
            unsigned next = s.read + 1 == s.capacity ? 0 : s.read + 1;
            // With a single frame queued the next slot holds no valid data, so the frame is
            // blended with itself.
            if (s.count < 2) next = s.read;
            float t = float(s.fraction);
            const float *a = &s.ring[size_t(s.read) * ch], *b = &s.ring[size_t(next) * ch];
            float l = a[0] + (b[0] - a[0]) * t;
            float r = ch == 2 ? a[1] + (b[1] - a[1]) * t : l;
            out[2 * f] += l * s.volume;
            out[2 * f + 1] += r * s.volume;
            s.fraction += step;
            // Whole source frames are used up and the rest carried over: fraction 0.5 plus a step
            // of 2 gives 2.5, so two frames go and 0.5 stays. The count test stops it at the end
            // of the queue.
            while (s.fraction >= 1 && s.count > 0) {
                s.fraction -= 1;
                s.read = s.read + 1 == s.capacity ? 0 : s.read + 1;
                s.count--;
            }
        }
    }
}

void Mixer::mix(int16_t *out, unsigned frames) {
    std::lock_guard<std::mutex> hold(lock_);
    const float master = master_.load();
    while (frames > 0) {
        // scratch_ has a fixed size, so long requests are done in pieces. Positions and fractions
        // persist between pieces, so playback runs on across the seams.
        unsigned chunk = std::min(frames, kMixChunk);
        // Both mixing steps add to the buffer, so it must start at zero.
        std::fill(scratch_, scratch_ + 2 * chunk, 0.0f);
        voices_mix(scratch_, chunk);
        streams_mix(scratch_, chunk);
        for (unsigned i = 0; i < 2 * chunk; i++) {
            // Clipped here: several loud instances together must not wrap around.
            float v = std::clamp(scratch_[i] * master * 32768.0f, -32768.0f, 32767.0f);
            // Rounds to the nearest integer, the same way on both sides of zero: 2.7 gives 3 and
            // -2.7 gives -3, where a bare cast would cut both towards zero.
            out[i] = int16_t(v >= 0 ? int(v + 0.5f) : -int(0.5f - v));
        }
        out += 2 * chunk;
        frames -= chunk;
    }
}

}  // namespace audio
