// Resolution of the element under every pointer: the resolver against the
// plain per-pointer walk, on crowded scenes. Items are pointer-element pairs.
//   ./quiver_element_bench
// For instructions per pair:
//   valgrind --tool=callgrind ./quiver_element_bench --benchmark_filter=BM_Resolve/10000/256
#include "quiver.h"

#include "element_reference.h"
#include "q_element_resolve.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Only the address matters here: it is handed over as the element id, and the int itself is never
// read in this file.
int g_id;

struct Scene {
    std::vector<QElement> list;
    HPointer pointers[QUIVER_ELEMENT_POINTERS] = {};
    uint pointer_count;

    // The fixed seed gives equal arguments the same scene, so BM_Resolve and BM_PlainWalk work on
    // identical input. The list is drawn first from the same generator, so the element count also
    // affects where the pointers land. pointers_in_use must not exceed QUIVER_ELEMENT_POINTERS,
    // the size of the array filled here.
    Scene(int elements, uint pointers_in_use) : pointer_count(pointers_in_use) {
        std::mt19937 random(11);
        list = random_scene(random, elements, &g_id);
        std::uniform_real_distribution<float> where(-0.7f, 0.7f);
        for (uint i = 0; i < pointer_count; i++) {
            pointers[i].pointer_x = where(random);
            pointers[i].pointer_y = where(random);
        }
    }
};

void BM_Resolve(benchmark::State &state) {
    Scene scene(int(state.range(0)), uint(state.range(1)));
    int hits[QUIVER_ELEMENT_POINTERS];
    for (auto _ : state) {
        q_element_nearest(scene.list.data(), uint(scene.list.size()), scene.pointers,
                          scene.pointer_count, hits);
        // Marks the results as used, so the optimizer can't drop the work that fills them.
        benchmark::DoNotOptimize(hits);
    }
    // With 10000 elements and 256 pointers, one iteration counts as 2,560,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_Resolve)->ArgsProduct({{1000, 10000}, {1, 256}})->Unit(benchmark::kMicrosecond);

void BM_PlainWalk(benchmark::State &state) {
    Scene scene(int(state.range(0)), uint(state.range(1)));
    int hits[QUIVER_ELEMENT_POINTERS];
    for (auto _ : state) {
        // Each pointer gets its own call over the full list, where BM_Resolve hands all pointers
        // to a single call.
        for (uint i = 0; i < scene.pointer_count; i++)
            hits[i] = reference_nearest(scene.list.data(), uint(scene.list.size()),
                                        scene.pointers[i].pointer_x, scene.pointers[i].pointer_y);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_PlainWalk)->ArgsProduct({{1000, 10000}, {1, 256}})->Unit(benchmark::kMicrosecond);

// A frame as widgets make it: 1,000 points registered in the draw pass, then
// the event pass resolves 256 pointers through the public calls.
void BM_RegisterAndResolveFrame(benchmark::State &state) {
    quiver_element_init();
    OMatrix matrix;
    o_matrix_identity(&matrix);
    o_matrix_frustum(&matrix, -1, 1, -0.75f, 0.75f, 1, 100);
    o_matrix_set(&matrix);
    Scene scene(1000, 256);
    HInputState input = {};
    input.pointers = scene.pointers;
    input.pointer_count = scene.pointer_count;
    input.user_count = 2;
    for (auto _ : state) {
        // The event pass runs one frame number after its draw pass, and the later decrement makes
        // iterations advance by one. From 0, the first draws at 1 and resolves at 2, the second
        // draws at 2 and resolves at 3.
        input.frame_number++;
        input.mode = HAM_DRAW;
        for (const QElement &e : scene.list) quiver_element_add_point(&input, &g_id, 0, e.geometry);
        input.frame_number++;
        input.mode = HAM_EVENT;
        benchmark::DoNotOptimize(quiver_element_pointer_id(&input, 0, nullptr));
        input.frame_number--;
    }
}
BENCHMARK(BM_RegisterAndResolveFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
