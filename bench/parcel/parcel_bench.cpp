// Typed write and read of 1,000,000 mixed fields through a parcel file stream,
// against fwrite/fread (stdio's own buffering) of the very same bytes, one
// call per field. Compare the medians: parcel_typed / raw_stdio is the price
// of the typed stream over plain buffered I/O.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "parcel.h"

namespace {

constexpr int field_count = 1000000;

std::string scratch_path() {
    return (std::filesystem::temp_directory_path() /
            ("parcel_bench_" + std::to_string(getpid()) + ".bin"))
        .string();
}

// Each iteration writes and reads every field once; the file goes afterwards.
void report(benchmark::State &state, const std::string &path) {
    const double bytes = double(std::filesystem::file_size(path));
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * field_count * 2);
    state.SetBytesProcessed(int64_t(double(state.iterations()) * bytes * 2));
    state.counters["file_bytes"] = bytes;
}

// The mix: a widget's type, a count, a coordinate and a name, in turn.
void pack_field(ParcelStream *s, int i) {
    switch (i & 3) {
        case 0:
            parcel_pack_uint8(s, "type", uint8_t(i), __LINE__, "bench");
            break;
        case 1:
            parcel_pack_uint32(s, "widget count", uint(i), __LINE__, "bench");
            break;
        case 2:
            parcel_pack_real32(s, "pos", float(i) * 0.25f, __LINE__, "bench");
            break;
        default:
            parcel_pack_string(s, "name", "button", __LINE__, "bench");
            break;
    }
}

uint64_t unpack_field(ParcelStream *s, int i) {
    char name[32];
    switch (i & 3) {
        case 0:
            return parcel_unpack_uint8(s, "type", __LINE__, "bench");
        case 1:
            return parcel_unpack_uint32(s, "widget count", __LINE__, "bench");
        case 2:
            return uint64_t(parcel_unpack_real32(s, "pos", __LINE__, "bench"));
        default:
            return parcel_unpack_string(s, name, sizeof name, "name", __LINE__, "bench")
                       ? uint64_t(name[0])
                       : 0;
    }
}

void parcel_typed(benchmark::State &state) {
    const std::string path = scratch_path();
    for (auto _ : state) {
        ParcelStream *w = parcel_file_write_open(path.c_str());
        parcel_typed_set(w, TRUE);
        for (int i = 0; i < field_count; i++) pack_field(w, i);
        parcel_free(w);
        ParcelStream *r = parcel_file_read_open(path.c_str());
        parcel_typed_set(r, TRUE);
        uint64_t sum = 0;
        for (int i = 0; i < field_count; i++) sum += unpack_field(r, i);
        if (parcel_stream_failed(r)) state.SkipWithError("typed read failed");
        parcel_free(r);
        benchmark::DoNotOptimize(sum);
    }
    report(state, path);
}

// The bytes the typed stream writes for field i, one chunk per field.
std::vector<std::vector<uint8_t>> field_images() {
    const std::string path = scratch_path();
    std::vector<std::vector<uint8_t>> images;
    for (int kind = 0; kind < 4; kind++) {
        ParcelStream *w = parcel_file_write_open(path.c_str());
        parcel_typed_set(w, TRUE);
        pack_field(w, kind);
        parcel_free(w);
        std::vector<uint8_t> image(std::filesystem::file_size(path));
        FILE *f = fopen(path.c_str(), "rb");
        if (fread(image.data(), 1, image.size(), f) != image.size()) image.clear();
        fclose(f);
        images.push_back(image);
    }
    std::filesystem::remove(path);
    return images;
}

void raw_stdio(benchmark::State &state) {
    const std::string path = scratch_path();
    const auto images = field_images();
    for (auto _ : state) {
        FILE *w = fopen(path.c_str(), "wb");
        for (int i = 0; i < field_count; i++) {
            const auto &image = images[i & 3];
            fwrite(image.data(), 1, image.size(), w);
        }
        fclose(w);
        FILE *r = fopen(path.c_str(), "rb");
        uint8_t chunk[64];
        uint64_t sum = 0;
        for (int i = 0; i < field_count; i++) {
            size_t n = images[i & 3].size();
            if (fread(chunk, 1, n, r) != n) state.SkipWithError("short read");
            sum += chunk[n - 1];
        }
        fclose(r);
        benchmark::DoNotOptimize(sum);
    }
    report(state, path);
}

}  // namespace

BENCHMARK(parcel_typed)->Unit(benchmark::kMillisecond);
BENCHMARK(raw_stdio)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
