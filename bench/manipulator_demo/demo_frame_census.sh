#!/bin/sh
# A frame of manipulator_demo in each of its thirteen modes, measured from
# inside: the robot plug-in picks the mode in the select radial, waits for the
# cross-fade and reports CPU and wall time per frame; the preloaded frame
# counter counts draws and heap allocations per frame (ours: the program's
# own code; others: driver, Xlib, runtime). One line per mode. With
# DEMO_SHOTS set to a directory, each mode's last frame is saved there. With
# DEMO_DRAG=1 the robot presses at the origin (where the point kinds' handle
# stands) before the count and drags back and forth while it runs. The
# measured runs turn the pacing to the display off (HATCH_FRAME_PACING=off,
# vblank_mode=0); a last line gives the idle demo paced as a user runs it (the
# pointer at rest): its frame time and process CPU.
#   bench/manipulator_demo/demo_frame_census.sh [build dir] [modes...]
# Runs under the current DISPLAY, or under an Xvfb of its own when there is
# none (1280x1024: the demo is fullscreen, so the menu is at y = -0.4).
set -e
SCRIPT_ROOT=$(cd "$(dirname "$0")/../.." && pwd) SCRIPT_NAME=bench/manipulator_demo/demo_frame_census.sh
SCRIPT_USAGE="[build dir] [modes...]"
SCRIPT_ABOUT="Counts draws and heap allocations per frame of manipulator_demo in each mode
(0 to 12), with the robot's frame times. Environment: DEMO_SHOTS, DEMO_DRAG."
. "$SCRIPT_ROOT/cmake/script_options.sh"
script_options "$@"
BUILD=$(cd "${1:-build}" && pwd)
[ $# -gt 0 ] && shift
MODES=${*:-0 1 2 3 4 5 6 7 8 9 10 11 12}
DEMO=$BUILD/apps/manipulator_demo/manipulator_demo
ROBOT=$BUILD/plugins/robot/robot.so
COUNTER=$BUILD/tests/support/frame_counter/frame_counter.so
for f in "$DEMO" "$ROBOT" "$COUNTER"; do
    [ -e "$f" ] || { echo "missing $f: build first" >&2; exit 1; }
done
if [ -z "$DISPLAY" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX +render -noreset" "$0" "$BUILD" $MODES
fi

field() {  # file, name: the value of a "name value" line
    sed -n "s/^$2 //p" "$1" | head -n 1
}

for mode in $MODES; do
    dir=$(mktemp -d /tmp/demo_census_XXXXXX)
    cp "$ROBOT" "$dir/robot.so"
    # the select radial's item for the mode: 0 straight up, 13 around clockwise
    item=$(awk -v k="$mode" 'BEGIN { a = 6.2831853 * k / 13;
        printf "%.4f %.4f", -0.15 + 0.25 * sin(a), -0.4 + 0.25 * cos(a) }')
    if [ -n "$DEMO_DRAG" ]; then
        count='move 0 0 20\npress\nwait 73\nmeasure\nmove 0.1 0.05 50\nmove 0 0 50\nmove 0.1 0.05 50\nmove 0 0 50\nmove 0.1 0.05 50\nmove 0 0 50\nrelease'
    else
        count='move 0.6 0.3 20\nwait 94\nmeasure\nwait 300'
    fi
    printf "wait 30\nmove -0.15 -0.4 10\npress\nmove %s 20\nwait 5\nrelease\n$count\n" \
        "$item" > "$dir/robot_script.txt"
    [ -n "$DEMO_SHOTS" ] && echo "screenshot mode_$mode.png" >> "$dir/robot_script.txt"
    (cd "$dir" && HATCH_FRAME_PACING=off vblank_mode=0 FRAME_COUNT_SKIP=180 FRAME_COUNT_FRAMES=300 \
        LD_PRELOAD=$COUNTER timeout 300 "$DEMO" >/dev/null 2>&1) || true
    report=$dir/frame_count.txt
    robot=$(cat "$dir/robot_report.json" 2>/dev/null || echo missing)
    if [ -e "$report" ]; then
        echo "mode $mode: draws/frame $(field "$report" draws_per_frame)," \
            "triangles/frame $(field "$report" triangles_per_frame)," \
            "state changes/frame $(field "$report" state_changes_per_frame)," \
            "ours/frame $(field "$report" ours_per_frame) (total $(field "$report" ours))," \
            "others/frame $(field "$report" others_per_frame)," \
            "median wall $(field "$report" wall_ms) ms, main thread CPU $(field "$report" main_cpu_ms) ms," \
            "process CPU $(field "$report" process_cpu_ms) ms, samples $(field "$report" samples);" \
            "robot $robot"
        grep '^ours at' "$report" || true
    else
        echo "mode $mode: no frame count ($robot)"
    fi
    [ -n "$DEMO_SHOTS" ] && cp "$dir/mode_$mode.png" "$DEMO_SHOTS/" 2>/dev/null
    rm -rf "$dir"
done

# Idle: the demo as started, paced, the pointer still.
dir=$(mktemp -d /tmp/demo_census_XXXXXX)
cp "$ROBOT" "$dir/robot.so"
printf 'wait 100000\n' > "$dir/robot_script.txt"
(cd "$dir" && FRAME_COUNT_SKIP=60 FRAME_COUNT_FRAMES=120 FRAME_COUNT_EXIT=1 LD_PRELOAD=$COUNTER \
    timeout 300 "$DEMO" >/dev/null 2>&1) || true
report=$dir/frame_count.txt
cpu=$(awk -v c="$(field "$report" process_cpu_ms)" -v w="$(field "$report" wall_ms)" \
    'BEGIN { if (w == "" || w == 0) print "-"; else printf "%.0f", 100 * c / w }')
echo "idle, paced: median wall $(field "$report" wall_ms) ms, process CPU" \
    "$(field "$report" process_cpu_ms) ms per frame, $cpu% CPU"
rm -rf "$dir"
