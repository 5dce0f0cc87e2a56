// One second of audio as the device thread mixes it: 100 periods of 10 ms at
// 48000 Hz, with a number of looped instances (mono 16-bit at 44100 Hz, each
// at its own pitch and place, so every one is resampled and panned) and
// streams. Reported per second of audio: the benchmark's time is the CPU
// cost of one second, "realtime_x" how many seconds one CPU second mixes,
// and "allocations" what the mixing allocated (it must be 0).
#include <benchmark/benchmark.h>

#include "allocation_count.h"
#include "audio_mixer.h"
#include "audio_samples.h"

#include <cmath>
#include <vector>

namespace {

constexpr unsigned kRate = 48000, kPeriod = 480;

void MixOneSecond(benchmark::State &state) {
    const unsigned voices = unsigned(state.range(0)), streams = unsigned(state.range(1));
    audio::Mixer mixer;
    mixer.rate_set(kRate);
    std::vector<int16_t> tone(32000);
    for (size_t i = 0; i < tone.size(); i++)
        tone[i] = int16_t(std::sin(double(i) * 2 * M_PI * 200 / 32000) * 32000);
    unsigned sound = mixer.sound_create(audio::kInt16, 1, 32000, 44100, tone.data());
    for (unsigned v = 0; v < voices; v++) {
        audio::Placement p;
        p.position[0] = float(v % 9) / 4 - 1;
        p.position[2] = -0.2f;
        p.pitch = 0.5f + float(v % 17) / 16;
        p.volume = 1.0f / float(voices);
        p.loop = true;
        mixer.play(sound, p);
    }
    std::vector<unsigned> stream_ids;
    for (unsigned s = 0; s < streams; s++)
        stream_ids.push_back(mixer.stream_create(22050, 1, audio::kInt16, 0.5f, 30000));
    std::vector<int16_t> out(2 * kPeriod);
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (unsigned id : stream_ids) mixer.stream_feed(id, tone.data(), 22050);  // one second
        long before = allocation_count();
        state.ResumeTiming();
        for (unsigned period = 0; period < kRate / kPeriod; period++) {
            mixer.mix(out.data(), kPeriod);
            benchmark::DoNotOptimize(out.data());
        }
        allocations += allocation_count() - before;
    }
    state.counters["realtime_x"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocations"] = double(allocations);
}

BENCHMARK(MixOneSecond)
    ->ArgNames({"instances", "streams"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({64, 0})
    ->Args({256, 0})
    ->Args({8, 4})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
