// Loading a large translation file: entries read per second.
#include "quiver.h"

#include "q_translation.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

void BM_TranslationLoad(benchmark::State &state) {
    std::string file;
    // Each id becomes one line; id 7 gives "<id=7>entry 7".
    for (int64_t id = 0; id < state.range(0); id++)
        file += "<id=" + std::to_string(id) + ">entry " + std::to_string(id) + "\n";
    for (auto _ : state) {
        // The stream reads straight from the string's buffer, so the string must outlive it. A new
        // stream per iteration starts again at the first entry.
        FILE *f = fmemopen(file.data(), file.size(), "r");
        q_translation_read(f);
        std::fclose(f);
        // Clearing is left out of the time.
        state.PauseTiming();
        q_translation_clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TranslationLoad)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
