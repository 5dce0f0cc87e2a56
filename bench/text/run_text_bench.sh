#!/bin/sh
# The text frame benchmark, from a fresh clone:   bench/text/run_text_bench.sh
#
# Runs, back to back and alternating, ROUNDS times each (default 5):
#   ours    text_scene, quiver_text_line_draw per line
#   raw     text_scene, the same triangles in one draw call a frame
#   peer    Dear ImGui + GLFW drawing the same lines (skipped when missing)
#   raw_lines  the raw triangles in one draw call per line (the driver's share
#           of a draw per line)
#   glyph   text_scene, the glyph-by-glyph reference (the drawing as it was)
#   platform_test
# each under the frame counter (tests/support/frame_counter) on one Xvfb server, and prints
# the medians over the rounds and the ratios. FRAMES (default 200) frames are
# measured after WARMUP (default 30). Our programs run with their pacing to
# the display off (HATCH_FRAME_PACING=off), so a frame's cost is measured.
set -e
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
if [ "${1:-}" != "--inside" ]; then
    SCRIPT_ROOT=$ROOT SCRIPT_NAME=bench/text/run_text_bench.sh SCRIPT_USAGE=""
    SCRIPT_ABOUT="The text frame benchmark: our text drawing, one raw draw, glyph by glyph and a peer,
ROUNDS times each under the frame counter. Environment: ROUNDS, FRAMES, WARMUP, JOBS."
    . cmake/script_options.sh
    script_options "$@"
    script_arguments_max 0 "$@"
fi
ROUNDS=${ROUNDS:-5}
BUILD=${BUILD:-"$ROOT/build"}

if [ "$1" != "--inside" ]; then
    ./deps.sh
    # The peer's packages are for this benchmark only.
    peer_missing=""
    for p in libimgui-dev libglfw3-dev; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            peer_missing="$peer_missing $p"
    done
    if [ -n "$peer_missing" ]; then
        if [ "$(id -u)" = "0" ]; then
            DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
                $peer_missing >/dev/null || echo "Could not install$peer_missing; the peer is skipped."
        else
            echo "The peer needs:$peer_missing (sudo apt-get install -y$peer_missing); it is skipped."
        fi
    fi
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    targets="text_scene frame_counter platform_test"
    cmake --build "$BUILD" -j "${JOBS:-$(nproc)}" --target $targets
    cmake --build "$BUILD" -j "${JOBS:-$(nproc)}" --target imgui_text 2>/dev/null >/dev/null ||
        echo "The peer (bench/peers/imgui_text) is not built; it is skipped."
    exec xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX +render -noreset" \
        "$ROOT/bench/text/run_text_bench.sh" --inside
fi

export FRAME_COUNT_FRAMES="${FRAMES:-200}" FRAME_COUNT_SKIP="${WARMUP:-30}" FRAME_COUNT_EXIT=1
RUNS="$BUILD/bench_runs/text"
rm -rf "$RUNS"
mkdir -p "$RUNS"
COUNTER="$BUILD/tests/support/frame_counter/frame_counter.so"
PEER="$BUILD/bench/peers/imgui_text"
programs="ours raw peer raw_lines glyph platform_test"
[ -x "$PEER" ] || programs="ours raw raw_lines glyph platform_test"

run() {  # program round
    dir="$RUNS/$1_$2"
    mkdir -p "$dir"
    cd "$dir"
    case "$1" in
        peer) set -- "$PEER" ;;
        platform_test) set -- "$BUILD/apps/platform_test/platform_test" ;;
        *) export TEXT_SCENE="$1"; set -- "$BUILD/bench/text/text_scene" ;;
    esac
    HATCH_FRAME_PACING=off vblank_mode=0 LD_PRELOAD="$COUNTER" \
        timeout 300 "$@" >stdout.txt 2>stderr.txt </dev/null || true
    unset TEXT_SCENE
    cd "$ROOT"
    [ -s "$dir/frame_count.txt" ] || echo "  no report from $dir (see its stderr.txt)"
}

. "$ROOT/bench/frame_rounds.sh"
rounds_run

glyphs() {  # what the program says it draws per frame
    cat "$RUNS"/"$1"_1/stdout.txt "$RUNS"/"$1"_1/my_stdout.txt 2>/dev/null |
        awk -v k="$2" '$0 ~ k { print $NF; exit }'
}

echo
printf "%-14s %9s %9s %9s %8s %10s %7s %8s %8s %11s %6s %6s\n" program "wall ms" "main ms" \
    "proc ms" draws triangles states uploads "own alloc" "glyphs/s" lines samples
for p in $programs; do
    wall=$(median "$p" wall_ms)
    g=$(glyphs "$p" "glyphs per frame")
    lines=$(glyphs "$p" "lines per frame")
    gps=$(awk -v g="$g" -v w="$wall" 'BEGIN { if (g == "" || w == "-" || w == 0) print "-"; else printf "%.0f", g * 1000 / w }')
    printf "%-14s %9s %9s %9s %8s %10s %7s %8s %8s %11s %6s %6s\n" "$p" "$wall" \
        "$(median "$p" main_cpu_ms)" "$(median "$p" process_cpu_ms)" "$(median "$p" draws_per_frame)" \
        "$(median "$p" triangles_per_frame)" "$(median "$p" state_changes_per_frame)" \
        "$(median "$p" matrix_uploads_per_frame)" "$(median "$p" ours_per_frame)" "$gps" "${lines:--}" "$(median "$p" samples)"
done

echo
echo "Ratios of medians (wall, main-thread CPU):"
for pair in "ours raw" "ours peer" "glyph ours" "raw_lines raw" "ours raw_lines"; do
    set -- $pair
    case " $programs " in *" $2 "*) ;; *) continue ;; esac
    echo "  $1 / $2: $(ratio "$(median "$1" wall_ms)" "$(median "$2" wall_ms)")," \
        "$(ratio "$(median "$1" main_cpu_ms)" "$(median "$2" main_cpu_ms)")"
done
echo "  ours draws per line: $(ratio "$(median ours draws_per_frame)" "$(glyphs ours "lines per frame")")"
echo "platform_test: $(median platform_test draws_per_frame) draws, $(median platform_test main_cpu_ms) ms" \
    "main-thread CPU, $(median platform_test process_cpu_ms) ms process CPU," \
    "$(median platform_test wall_ms) ms wall per frame"
echo "Reports: $RUNS/<program>_<round>/frame_count.txt"
