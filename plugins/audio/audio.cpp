// The audio plug-in: one audio unit on ALSA. Sounds, their playing instances
// and streams are mixed on a thread of its own into the playback device;
// capture fills a ring from the capture device on the same thread. Built only
// against the public headers: everything from the host comes through the
// function table. What the interface's values mean here is in README.md.
#include "ambit.h"
#include "hatch.h"
#include "plugin_table.h"

#include "audio_capture.h"
#include "audio_device.h"
#include "audio_message.h"
#include "audio_mixer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using audio::kNone;

// Two seconds at the capture rate: far more than one read asks for.
constexpr unsigned kCaptureFrames = 96000;
constexpr unsigned kCaptureRate = 48000;
const char *const kPlaybackVariable = "AUDIO_PLUGIN_PLAYBACK";
const char *const kCaptureVariable = "AUDIO_PLUGIN_CAPTURE";

// Made once and never freed: the device thread uses them until the process ends.
audio::Mixer *mixer = nullptr;
audio::CaptureRing *capture = nullptr;
float (*master_volume_get)(void) = nullptr;

// Each kind of misuse is told once, not every frame.
void say_once(bool *said, const char *message, const char *name = nullptr) {
    if (*said) return;
    *said = true;
    audio::say(message, name ? name : "");
}

bool said_sound = false, said_voices = false, said_stream = false, said_overfeed = false;

audio::Placement placement_of(const float *position, float volume, float pitch, uint loop) {
    audio::Placement p;
    if (position)
        for (int i = 0; i < 3; i++) p.position[i] = position[i];
    p.volume = volume;
    p.pitch = pitch;
    p.loop = loop != 0;
    return p;
}

uint sound_create(uint type, uint channels, uint length, uint rate, void *data, const char *name) {
    uint sound = mixer->sound_create(type, channels, length, rate, data);
    if (sound == kNone)
        say_once(&said_sound,
                 "Audio: sound \"%s\" not kept: it needs a sample type 0 to 3, 1 or 2 channels, "
                 "samples, a rate and the memory to keep them.\n",
                 name);
    return sound;
}

void sound_destroy(uint sound) { mixer->sound_destroy(sound); }

uint sound_play(uint sound, float *position, float * /*vector*/, float volume, float pitch,
                uint loop, uint /*reserved*/, boolean untracked) {
    // Nobody could stop an untracked loop: it plays once.
    uint playing = mixer->play(sound, placement_of(position, volume, pitch, untracked ? 0 : loop));
    if (playing == kNone && sound != kNone)
        say_once(&said_voices, "Audio: too many sounds at once; newer ones are not heard.\n");
    return playing;
}

boolean sound_is_playing(uint playing) { return mixer->is_playing(playing) ? TRUE : FALSE; }

void sound_set(uint playing, float *position, float * /*vector*/, float volume, float pitch,
               uint loop, uint /*reserved*/) {
    mixer->set(playing, placement_of(position, volume, pitch, loop));
}

void sound_stop(uint playing) { mixer->stop(playing); }

uint stream_create(uint rate, uint channels, uint type, float volume, uint capacity) {
    uint stream = mixer->stream_create(rate, channels, type, volume, capacity);
    if (stream == kNone)
        say_once(&said_stream,
                 "Audio: stream not made: it needs a rate, 1 or 2 channels and a sample type 0 "
                 "to 3, and at most 32 streams at once.\n");
    return stream;
}

void stream_destroy(uint stream) { mixer->stream_destroy(stream); }

// The data's address comes in two 32-bit halves.
void stream_feed(uint stream, uint address_low, uint address_high, uint frames, uint /*reserved*/) {
    uintptr_t address = uintptr_t(address_low) | (uintptr_t(uint64_t(address_high) << 32));
    uint taken = mixer->stream_feed(stream, reinterpret_cast<const void *>(address), frames);
    if (taken < frames)
        say_once(&said_overfeed,
                 "Audio: a stream was fed more than its buffer holds; the rest was dropped (see "
                 "hatch_audio_stream_buffer_left).\n");
}

uint stream_buffer_left(uint stream) { return mixer->stream_buffer_left(stream); }

void stream_set(uint stream, uint paused, uint rate, float volume, uint /*reserved*/) {
    mixer->stream_set(stream, paused != 0, rate, volume);
}

// Position in thousandths of a unit, as signed 32-bit values.
void listener(uint x, uint y, uint z, uint /*reserved*/, float yaw, float reference_distance) {
    audio::Listener l;
    l.position[0] = float(int32_t(x)) / 1000.0f;
    l.position[1] = float(int32_t(y)) / 1000.0f;
    l.position[2] = float(int32_t(z)) / 1000.0f;
    l.yaw = yaw;
    l.reference_distance = reference_distance;
    mixer->listener_set(l);
}

uint capture_read(void *buffer, uint type, uint channel, uint length) {
    return capture->read(buffer, type, channel, length);
}

// Every frame: the device thread may not call the table, so the master volume
// is brought over here.
void frame(HInputState * /*input*/) { mixer->master_volume_set(master_volume_get()); }

template <typename F>
bool lookup(const AmbitFunctionList *table, const char *name, F *out) {
    return plugin_table_lookup(
        table, name, out, "Audio", "",
        [](const char *format, const char *who, const char *missing, const char *consequence) {
            audio::say(format, who, missing, consequence);
        });
}

struct Setters {
    uint (*unit_create)(void);
    void (*main)(HMainCallback);
    void (*create)(uint, HAudioSoundCreateCallback);
    void (*destroy)(uint, HAudioSoundDestroyCallback);
    void (*play)(uint, HAudioSoundPlayCallback);
    void (*is_playing)(uint, HAudioSoundIsPlayingCallback);
    void (*set)(uint, HAudioSoundSetCallback);
    void (*stop)(uint, HAudioSoundStopCallback);
    void (*stream_create)(uint, HAudioStreamCreateCallback);
    void (*stream_destroy)(uint, HAudioStreamDestroyCallback);
    void (*stream_feed)(uint, HAudioStreamFeedCallback);
    void (*stream_buffer_left)(uint, HAudioStreamBufferLeftCallback);
    void (*stream_set)(uint, HAudioStreamSetCallback);
    void (*listener)(uint, HAudioListenerCallback);
    void (*read)(uint, HAudioReadCallback, uint, const uint *);
};

bool setters_get(const AmbitFunctionList *t, Setters *s) {
    return lookup(t, "hatch_plugin_audio_unit_create", &s->unit_create) &&
           lookup(t, "hatch_plugin_callback_set_main", &s->main) &&
           lookup(t, "hatch_plugin_audio_master_volume_get", &master_volume_get) &&
           lookup(t, "hatch_plugin_callback_set_audio_sound_create", &s->create) &&
           lookup(t, "hatch_plugin_callback_set_audio_sound_destroy", &s->destroy) &&
           lookup(t, "hatch_plugin_callback_set_audio_sound_play", &s->play) &&
           lookup(t, "hatch_plugin_callback_set_audio_sound_is_playing", &s->is_playing) &&
           lookup(t, "hatch_plugin_callback_set_audio_sound_set", &s->set) &&
           lookup(t, "hatch_plugin_callback_set_audio_sound_stop", &s->stop) &&
           lookup(t, "hatch_plugin_callback_set_audio_stream_create", &s->stream_create) &&
           lookup(t, "hatch_plugin_callback_set_audio_stream_destroy", &s->stream_destroy) &&
           lookup(t, "hatch_plugin_callback_set_audio_stream_feed", &s->stream_feed) &&
           lookup(t, "hatch_plugin_callback_set_audio_stream_buffer_left",
                  &s->stream_buffer_left) &&
           lookup(t, "hatch_plugin_callback_set_audio_stream_set", &s->stream_set) &&
           lookup(t, "hatch_plugin_callback_set_audio_listener", &s->listener) &&
           lookup(t, "hatch_plugin_callback_set_audio_read", &s->read);
}

const char *device_name(const char *variable) {
    const char *name = getenv(variable);
    return name && name[0] ? name : "default";
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void *ambit_lib_main(AmbitFunctionList *table) {
    Setters s;
    if (mixer != nullptr || !setters_get(table, &s)) return nullptr;  // one unit per process
    audio::device_messages_quiet();
    mixer = new audio::Mixer();
    capture = new audio::CaptureRing(kCaptureFrames);
    mixer->master_volume_set(master_volume_get());

    uint unit = s.unit_create();
    s.main(frame);
    s.create(unit, sound_create);
    s.destroy(unit, sound_destroy);
    s.play(unit, sound_play);
    s.is_playing(unit, sound_is_playing);
    s.set(unit, sound_set);
    s.stop(unit, sound_stop);
    s.stream_create(unit, stream_create);
    s.stream_destroy(unit, stream_destroy);
    s.stream_feed(unit, stream_feed);
    s.stream_buffer_left(unit, stream_buffer_left);
    s.stream_set(unit, stream_set);
    s.listener(unit, listener);
    // Per channel: rate, sample type, which device channel (-1: the mix of both).
    const uint channels[audio::kCaptureChannels * 3] = {
        kCaptureRate, 1, 0, kCaptureRate, 1, 1, kCaptureRate, 1, 0xFFFFFFFFu};
    s.read(unit, capture_read, audio::kCaptureChannels, channels);

    audio::DeviceNames names;
    names.playback = device_name(kPlaybackVariable);
    names.capture = device_name(kCaptureVariable);
    // The devices are opened on the thread: start-up never waits for them.
    audio::device_thread_start(mixer, capture, names);
    return nullptr;
}
