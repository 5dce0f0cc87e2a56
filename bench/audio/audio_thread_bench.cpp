// The device thread of the built audio.so as a program runs it: loaded by the
// platform's host, playing to ALSA's null device (held to real time by the
// unit's clock) with a number of looped instances of the platform test's
// tone. Prints the thread's CPU time per second of audio, ALSA's part
// included, read from the kernel's per-thread run time.
#include "ambit.h"
#include "h_internal.h"
#include "h_plugin_host.h"
#include "hatch.h"

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

namespace {

// Nanoseconds on the CPU of every thread of this process but the main one.
std::map<int, long long> thread_run_times() {
    std::map<int, long long> times;
    DIR *dir = opendir("/proc/self/task");
    if (!dir) return times;
    while (dirent *entry = readdir(dir)) {
        int tid = atoi(entry->d_name);
        if (tid <= 0 || tid == getpid()) continue;
        std::ifstream in(std::string("/proc/self/task/") + entry->d_name + "/schedstat");
        long long ns = 0;
        if (in >> ns) times[tid] = ns;
    }
    closedir(dir);
    return times;
}

}  // namespace

int main(int argc, char **argv) {
    double seconds = argc > 1 ? atof(argv[1]) : 3.0;
    char pattern[] = "/tmp/audio_thread_bench_XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    std::filesystem::path dir(pattern);
    std::filesystem::copy_file(AUDIO_PLUGIN_PATH, dir / "audio.so");
    setenv("AUDIO_PLUGIN_PLAYBACK", "null", 1);
    setenv("AUDIO_PLUGIN_CAPTURE", "null", 1);
    h_plugin_lists_clear();
    h_plugin_table_build();
    auto before_load = thread_run_times();
    if (!ambit_library_load((dir / "audio.so").c_str(), h_plugin_table())) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the devices open
    int tid = 0;
    for (auto &[id, ns] : thread_run_times())
        if (!before_load.count(id)) tid = id;
    if (tid == 0) {
        fprintf(stderr, "no device thread\n");
        return 1;
    }

    static int16_t tone[32000];
    for (int i = 0; i < 32000; i++)
        tone[i] = int16_t(std::trunc(std::sin(i * 3.141592653 * 2 * 200 / 32000) * 32000));
    uint sound = hatch_audio_sound_create(1, 1, 32000, 44100, tone, "tone");
    printf("device thread on ALSA's null device (playback and capture), %.1f s each\n", seconds);
    printf("%10s %22s\n", "instances", "CPU ms per audio s");
    uint playing = 0;
    for (uint instances : {0u, 1u, 8u, 64u, 256u}) {
        for (; playing < instances; playing++) {
            float position[3] = {float(playing % 9) / 4 - 1, 0, -0.2f}, vector[3] = {0, 0, 0};
            hatch_audio_sound_play(sound, position, vector, 1.0f / 64,
                                   0.5f + float(playing % 17) / 16, 1, 0, FALSE);
        }
        long long start = thread_run_times()[tid];
        auto wall = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
        double cpu_ms = double(thread_run_times()[tid] - start) / 1e6;
        printf("%10u %22.3f\n", instances, cpu_ms / elapsed);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
