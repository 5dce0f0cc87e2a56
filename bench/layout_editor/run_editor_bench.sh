#!/bin/sh
# The layout editor's frame benchmark, from a fresh clone:
#   bench/layout_editor/run_editor_bench.sh
#
# Runs, alternating, ROUNDS times each (default 3):
#   editor_256    layout_editor with 256 widgets loaded (Load through the
#                 requester, clicked by the robot plug-in during the warm-up)
#   peer          Dear ImGui + GLFW drawing a 256-widget panel in the same
#                 1200 x 800 window with 16x multisampling (skipped when missing)
#   editor_10000  layout_editor with 10,000 widgets loaded
#   editor_idle   layout_editor with nothing loaded, frames paced as a user runs it
#   peer_idle     the peer's window with no widgets, asking for vsync as an
#                 idle program would (where the swap does not wait, it spins)
# each under the frame counter (tests/support/frame_counter) on one Xvfb
# server, and prints the medians over the rounds and the ratios. FRAMES
# (default 120) frames are measured after WARMUP (default 60); the 10,000
# widget run measures FRAMES_10000 (default 20). PROGRAMS (names as above,
# space-separated) runs only those. The loaded runs measure the
# frame's cost, so the editor's pacing to the display is off there
# (HATCH_FRAME_PACING=off); "cpu %" is the process CPU per frame over the wall
# time per frame, what an idle program costs the machine.
set -e
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
if [ "${1:-}" != "--inside" ]; then
    SCRIPT_ROOT=$ROOT SCRIPT_NAME=bench/layout_editor/run_editor_bench.sh SCRIPT_USAGE=""
    SCRIPT_ABOUT="The layout editor frame benchmark (256 and 10,000 widgets, and a peer), ROUNDS times
each under the frame counter. Environment: ROUNDS, FRAMES, WARMUP, FRAMES_10000, JOBS, PROGRAMS."
    . cmake/script_options.sh
    script_options "$@"
    script_arguments_max 0 "$@"
fi
ROUNDS=${ROUNDS:-3}
BUILD=${BUILD:-"$ROOT/build"}

if [ "$1" != "--inside" ]; then
    ./deps.sh
    for p in libimgui-dev libglfw3-dev; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            echo "The peer needs $p (apt-get install -y $p); without it the peer is skipped."
    done
    cmake --preset default >/dev/null
    cmake --build "$BUILD" -j "${JOBS:-$(nproc)}" --target layout_editor editor_bench_layout frame_counter robot
    cmake --build "$BUILD" -j "${JOBS:-$(nproc)}" --target imgui_panel 2>/dev/null >/dev/null ||
        echo "The peer (bench/peers/imgui_panel) is not built; it is skipped."
    exec xvfb-run -a -s "$(cat "$ROOT/cmake/xvfb_args")" \
        "$ROOT/bench/layout_editor/run_editor_bench.sh" --inside
fi

export FRAME_COUNT_SKIP="${WARMUP:-60}" FRAME_COUNT_EXIT=1
RUNS="$BUILD/bench_runs/layout_editor"
rm -rf "$RUNS"
mkdir -p "$RUNS"
COUNTER="$BUILD/tests/support/frame_counter/frame_counter.so"
PEER="$BUILD/bench/peers/imgui_panel"
EDITOR="$BUILD/apps/layout_editor/layout_editor"
programs=${PROGRAMS:-"editor_256 peer editor_10000 editor_idle peer_idle"}
[ -x "$PEER" ] || programs=$(echo "$programs" | tr ' ' '\n' | grep -v '^peer' | tr '\n' ' ')

run() {  # program round
    dir="$RUNS/$1_$2"
    mkdir -p "$dir"
    cd "$dir"
    frames=${FRAMES:-120}
    pacing=off vblank=0
    case "$1" in
        peer) set -- "$PEER" ;;
        peer_idle)
            vblank=
            set -- env PEER_WIDGETS=0 PEER_VSYNC=1 "$PEER"
            ;;
        editor_idle)
            pacing= vblank=
            set -- "$EDITOR"
            ;;
        editor_*)
            n=${1#editor_}
            [ "$n" = 10000 ] && frames=${FRAMES_10000:-20}
            "$BUILD/bench/layout_editor/editor_bench_layout" "$dir/bench.layout" "$n"
            printf '#!/bin/sh\necho %s/bench.layout\n' "$dir" >requester.sh
            chmod +x requester.sh
            cp "$BUILD/plugins/robot/robot.so" .
            # Load, then out of the way; the counter ends the run.
            printf 'wait 5\nmove 0 -0.5 3\nclick\nmove 0.95 0.6 3\nwait 100000\n' >robot_script.txt
            set -- env HATCH_REQUESTER="$dir/requester.sh" "$EDITOR"
            ;;
    esac
    [ -n "$pacing" ] && export HATCH_FRAME_PACING=$pacing || unset HATCH_FRAME_PACING
    [ -n "$vblank" ] && export vblank_mode=$vblank || unset vblank_mode
    FRAME_COUNT_FRAMES=$frames LD_PRELOAD="$COUNTER" \
        timeout 600 "$@" >stdout.txt 2>stderr.txt </dev/null || true
    cd "$ROOT"
    [ -s "$dir/frame_count.txt" ] || echo "  no report from $dir (see its stderr.txt)"
}

. "$ROOT/bench/frame_rounds.sh"
rounds_run


echo
printf "%-14s %9s %9s %9s %6s %8s %10s %7s %9s %6s\n" program "wall ms" "main ms" "proc ms" \
    "cpu %" draws triangles states "own alloc" samples
for p in $programs; do
    printf "%-14s %9s %9s %9s %6s %8s %10s %7s %9s %6s\n" "$p" "$(median "$p" wall_ms)" \
        "$(median "$p" main_cpu_ms)" "$(median "$p" process_cpu_ms)" \
        "$(ratio "$(median "$p" process_cpu_ms)" "$(median "$p" wall_ms)" | awk '{ print ($1 == "-") ? "-" : int($1 * 100 + 0.5) }')" \
        "$(median "$p" draws_per_frame)" "$(median "$p" triangles_per_frame)" \
        "$(median "$p" state_changes_per_frame)" "$(median "$p" ours_per_frame)" "$(median "$p" samples)"
done
echo
echo "Ratios of medians (wall, main-thread CPU):"
for pair in "editor_256 peer" "editor_10000 editor_256"; do
    set -- $pair
    case " $programs " in *" $2 "*) ;; *) continue ;; esac
    echo "  $1 / $2: $(ratio "$(median "$1" wall_ms)" "$(median "$2" wall_ms)")," \
        "$(ratio "$(median "$1" main_cpu_ms)" "$(median "$2" main_cpu_ms)")"
done
echo "Reports: $RUNS/<program>_<round>/frame_count.txt"
