#!/bin/sh
# A frame of the widget gallery on one page, measured from inside: the robot
# plug-in plays a script and reports CPU and wall time per frame, the
# preloaded frame counter counts draws, uniform uploads and heap allocations
# and GL state changes per frame (ours: the program's own code; others:
# driver, Xlib, runtime), with the median wall, main-thread and process CPU ms.
#   bench/quiver/gallery_frame_census.sh [build dir] [page]
# Runs under the current DISPLAY, or under an Xvfb of its own when there is none.
set -e
SCRIPT_ROOT=$(cd "$(dirname "$0")/../.." && pwd) SCRIPT_NAME=bench/quiver/gallery_frame_census.sh
SCRIPT_USAGE="[build dir] [page]"
SCRIPT_ABOUT="Counts draws, uniform uploads, heap allocations and GL state changes per frame
of a widget gallery page (default Panels), with the robot's frame times."
. "$SCRIPT_ROOT/cmake/script_options.sh"
script_options "$@"
script_arguments_max 2 "$@"
BUILD=$(cd "${1:-build}" && pwd)
PAGE=${2:-Panels}
GALLERY=$BUILD/apps/widget_gallery/widget_gallery
ROBOT=$BUILD/plugins/robot/robot.so
COUNTER=$BUILD/tests/support/frame_counter/frame_counter.so
for f in "$GALLERY" "$ROBOT" "$COUNTER"; do
    [ -e "$f" ] || { echo "missing $f: build first" >&2; exit 1; }
done
if [ -z "$DISPLAY" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX +render -noreset" "$0" "$BUILD" "$PAGE"
fi

run() {  # name, robot script
    dir=$(mktemp -d /tmp/gallery_census_XXXXXX)
    cp "$ROBOT" "$dir/robot.so"
    printf '%s\n' "$2" > "$dir/robot_script.txt"
    (cd "$dir" && GALLERY_PAGE=$PAGE FRAME_COUNT_JSON=frame_count.json FRAME_COUNT_SKIP=150 \
        FRAME_COUNT_FRAMES=300 LD_PRELOAD=$COUNTER timeout 120 "$GALLERY" >/dev/null 2>&1) || true
    echo "$1 frames:"
    echo "  census $(cat "$dir/frame_count.json" 2>/dev/null || echo missing)"
    echo "  robot  $(cat "$dir/robot_report.json" 2>/dev/null || echo missing)"
    echo "  medians $(grep -E '^(wall|main_cpu|process_cpu)_ms ' "$dir/frame_count.txt" 2>/dev/null | tr '\n' ' ')"
    rm -rf "$dir"
}

# The count starts at frame 150, where the robot says "measure".
run "$PAGE, pointer at rest" "wait 150
measure
wait 300"
run "$PAGE, pointer pressing and moving over the panels" "move -0.8 0.2 20
press
wait 129
measure
move -0.6 0.1 100
release
move 0.5 -0.3 50
press
move 0.3 -0.2 100
release
wait 49"
