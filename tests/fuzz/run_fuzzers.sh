#!/bin/sh
# Builds every libFuzzer target of the project (the "fuzz" preset: clang,
# ASan + UBSan) in a build of its own and runs each for a bounded time. Fails
# on a crash, a leak, undefined behaviour, a timeout or an oversized allocation.
#   FUZZ_SECONDS   seconds per target (default 45)
#   FUZZ_BUILD_DIR build directory (default build-fuzz)
#   JOBS           parallel build jobs (default: every processor)
set -eu
cd "$(dirname "$0")/../.."
SCRIPT_ROOT=$(pwd) SCRIPT_NAME=tests/fuzz/run_fuzzers.sh SCRIPT_USAGE=""
SCRIPT_ABOUT="Builds the libFuzzer targets (the fuzz preset) and runs each for FUZZ_SECONDS.
Environment: FUZZ_SECONDS, FUZZ_BUILD_DIR, JOBS."
. cmake/script_options.sh
script_options "$@"
script_arguments_max 0 "$@"
build=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-45}

rm -rf "$build/fuzz_targets"  # each configure lists the targets anew
cmake --preset fuzz -B "$build"  # CMakePresets.json: clang, ASan + UBSan, no X
cmake --build "$build" --target fuzzers -j "${JOBS:-$(nproc)}"

list="$build/fuzz_targets.txt"
cat "$build"/fuzz_targets/*.txt >"$list" 2>/dev/null || true
if [ ! -s "$list" ]; then
    echo "run_fuzzers: no fuzz targets declared"
    exit 0
fi

failed=""
tab=$(printf '\t')
while IFS="$tab" read -r name exe seeds; do
    [ -n "$name" ] || continue
    corpus="$build/fuzz_corpus/$name"
    artifacts="$build/fuzz_artifacts/$name"
    mkdir -p "$corpus" "$artifacts"
    echo "== $name: $seconds s"
    # New inputs go to the build's corpus; the seeds in the tree stay as they are.
    set -- -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=256 \
        -detect_leaks=1 -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus"
    [ -n "$seeds" ] && [ -d "$seeds" ] && set -- "$@" "$seeds"
    if ! "$exe" "$@" </dev/null; then
        echo "== $name FAILED; the input that failed is in $artifacts/"
        failed="$failed $name"
    fi
done <"$list"

if [ -n "$failed" ]; then
    echo "run_fuzzers: failing targets:$failed"
    exit 1
fi
echo "run_fuzzers: every target ran $seconds s without a finding"
