// Test plug-in: one audio unit that plays nothing but writes every call it
// gets to test_audio_log.txt in the working directory, one line each, led
// by the frame number:
//   <frame> create type T channels C length L rate R name N samples S0 S1 S2 -> <sound>
//   <frame> play sound S position X Y Z vector X Y Z floats A B words A B untracked U -> <playing>
//   <frame> set playing P position X Y Z vector X Y Z floats A B words A B
//   <frame> stop playing P
//   <frame> first read type T channel C length L
// Its capture has three channels; a read of 16-bit samples gets a triangle
// wave of four periods between -8000 and 8000 (only the first read is logged).
#include "ambit.h"
#include "hatch.h"
#include "plugin_table.h"

#include <stdint.h>
#include <stdio.h>

namespace {

constexpr uint kFirstSound = 7000;
constexpr uint kFirstPlaying = 500;
constexpr uint kChannels = 3;
constexpr int kAmplitude = 8000;

HInputState *(*get_input_state)(void) = nullptr;
FILE *log_file = nullptr;
uint sounds = 0, playings = 0;
bool read_logged = false;

template <typename F>
bool lookup(const AmbitFunctionList *table, const char *name, F *out) {
    return plugin_table_lookup(table, name, out, "Test audio");
}

// Starts a log line with the frame it is written in.
FILE *log_line() {
    fprintf(log_file, "%u ", get_input_state()->frame_number);
    return log_file;
}

void log_end() {
    fputc('\n', log_file);
    fflush(log_file);  // the tests read the log while the program runs
}

void log_placement(const float *position, const float *vector, float float_a, float float_b,
                   uint word_a, uint word_b) {
    fprintf(log_file, " position %.4f %.4f %.4f vector %.4f %.4f %.4f floats %.2f %.2f words %u %u",
            position[0], position[1], position[2], vector[0], vector[1], vector[2], float_a,
            float_b, word_a, word_b);
}

uint sound_create(uint type, uint channels, uint length, uint rate, void *data, const char *name) {
    const int16_t *samples = static_cast<const int16_t *>(data);
    uint sound = kFirstSound + sounds++;
    fprintf(log_line(), "create type %u channels %u length %u rate %u name %s", type, channels,
            length, rate, name ? name : "(null)");
    if (type == 1 && samples && length >= 3)
        fprintf(log_file, " samples %d %d %d", samples[0], samples[1], samples[2]);
    fprintf(log_file, " -> %u", sound);
    log_end();
    return sound;
}

uint sound_play(uint sound, float *position, float *vector, float float_a, float float_b,
                uint word_a, uint word_b, boolean untracked) {
    uint playing = kFirstPlaying + playings++;
    fprintf(log_line(), "play sound %u", sound);
    log_placement(position, vector, float_a, float_b, word_a, word_b);
    fprintf(log_file, " untracked %u -> %u", unsigned(untracked), playing);
    log_end();
    return playing;
}

void sound_set(uint playing, float *position, float *vector, float float_a, float float_b,
               uint word_a, uint word_b) {
    fprintf(log_line(), "set playing %u", playing);
    log_placement(position, vector, float_a, float_b, word_a, word_b);
    log_end();
}

void sound_stop(uint playing) {
    fprintf(log_line(), "stop playing %u", playing);
    log_end();
}

// buffer points at the channel's first sample; this unit fills length
// samples one after the other.
uint capture_read(void *buffer, uint type, uint channel, uint length) {
    if (!read_logged) {
        fprintf(log_line(), "first read type %u channel %u length %u", type, channel, length);
        log_end();
        read_logged = true;
    }
    if (type != 1 || length == 0) return 0;
    int16_t *samples = static_cast<int16_t *>(buffer);
    uint period = length / 4 ? length / 4 : 1;
    for (uint i = 0; i < length; i++) {
        int phase = int(i % period) * 4 * kAmplitude / int(period);  // 0 .. 4 amplitudes
        int value = phase < 2 * kAmplitude ? phase - kAmplitude : 3 * kAmplitude - phase;
        samples[i] = int16_t(value);
    }
    return length;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void *ambit_lib_main(AmbitFunctionList *table) {
    uint (*unit_create)(void) = nullptr;
    void (*set_create)(uint, HAudioSoundCreateCallback) = nullptr;
    void (*set_play)(uint, HAudioSoundPlayCallback) = nullptr;
    void (*set_set)(uint, HAudioSoundSetCallback) = nullptr;
    void (*set_stop)(uint, HAudioSoundStopCallback) = nullptr;
    void (*set_read)(uint, HAudioReadCallback, uint, const uint *) = nullptr;
    if (!lookup(table, "hatch_plugin_get_input_state", &get_input_state) ||
        !lookup(table, "hatch_plugin_audio_unit_create", &unit_create) ||
        !lookup(table, "hatch_plugin_callback_set_audio_sound_create", &set_create) ||
        !lookup(table, "hatch_plugin_callback_set_audio_sound_play", &set_play) ||
        !lookup(table, "hatch_plugin_callback_set_audio_sound_set", &set_set) ||
        !lookup(table, "hatch_plugin_callback_set_audio_sound_stop", &set_stop) ||
        !lookup(table, "hatch_plugin_callback_set_audio_read", &set_read))
        return nullptr;
    log_file = fopen("test_audio_log.txt", "w");
    if (log_file == nullptr) {
        printf("Test audio: cannot write test_audio_log.txt; no audio unit made.\n");
        return nullptr;
    }
    uint unit = unit_create();
    set_create(unit, sound_create);
    set_play(unit, sound_play);
    set_set(unit, sound_set);
    set_stop(unit, sound_stop);
    // Per channel: sample rate, sample type, channel number.
    const uint channels[kChannels * 3] = {44100, 1, 0, 44100, 1, 1, 44100, 1, 2};
    set_read(unit, capture_read, kChannels, channels);
    return nullptr;
}
