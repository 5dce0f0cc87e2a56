#!/bin/sh
# A frame of the widget gallery on one page, measured from inside: the robot
# plug-in plays a script and reports CPU and wall time per frame, the
# preloaded frame counter counts draws, uniform uploads and heap allocations
# and GL state changes per frame (ours: the program's own code; others:
# driver, Xlib, runtime), with the median wall, main-thread and process CPU ms.
#   bench/quiver/gallery_frame_census.sh [build dir] [page]
# With the page "all": one table line per page instead, the pointer at rest:
# wall, main-thread and process ms, draws, triangles, GL state changes and our
# allocations per frame with the pacing to the display off (what a frame
# costs), then the process CPU of the same page paced as a user runs it
# (idle: one frame per display refresh) and its frame time.
# Runs under the current DISPLAY, or under an Xvfb of its own when there is none.
# The measured runs turn the pacing off (HATCH_FRAME_PACING=off, vblank_mode=0).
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

field() {  # file, name: the value of a "name value" line
    sed -n "s/^$2 //p" "$1" 2>/dev/null | head -n 1
}

# page, paced (1) or not: runs the page with the pointer at rest, leaves its
# frame_count.txt in $dir.
count_page() {
    dir=$(mktemp -d /tmp/gallery_census_XXXXXX)
    cp "$ROBOT" "$dir/robot.so"
    printf 'wait 100000\n' > "$dir/robot_script.txt"
    if [ "$2" = 1 ]; then pacing=on; vblank=1; else pacing=off; vblank=0; fi
    (cd "$dir" && GALLERY_PAGE=$1 HATCH_FRAME_PACING=$pacing vblank_mode=$vblank FRAME_COUNT_SKIP=60 \
        FRAME_COUNT_FRAMES=${FRAMES:-120} FRAME_COUNT_EXIT=1 LD_PRELOAD=$COUNTER \
        timeout 300 "$GALLERY" >/dev/null 2>&1) || true
}

if [ "$PAGE" = all ]; then
    printf "%-14s %9s %9s %9s %8s %10s %7s %9s | %9s %6s\n" page "wall ms" "main ms" "proc ms" \
        draws triangles states "own alloc" "paced ms" "cpu %"
    for page in Start "Text edit" Panels Icons Manipulators Buttons Popup "Icon widgets" \
        Navigation "Many widgets" Slider Wheel Select Properties Boxes; do
        count_page "$page" 0
        r=$dir/frame_count.txt
        line=$(printf "%-14s %9s %9s %9s %8s %10s %7s %9s" "$page" "$(field "$r" wall_ms)" \
            "$(field "$r" main_cpu_ms)" "$(field "$r" process_cpu_ms)" "$(field "$r" draws_per_frame)" \
            "$(field "$r" triangles_per_frame)" "$(field "$r" state_changes_per_frame)" \
            "$(field "$r" ours_per_frame)")
        rm -rf "$dir"
        count_page "$page" 1
        r=$dir/frame_count.txt
        cpu=$(awk -v c="$(field "$r" process_cpu_ms)" -v w="$(field "$r" wall_ms)" \
            'BEGIN { if (w == "" || w == 0) print "-"; else printf "%.0f", 100 * c / w }')
        printf "%s | %9s %6s\n" "$line" "$(field "$r" wall_ms)" "$cpu"
        rm -rf "$dir"
    done
    exit 0
fi

run() {  # name, robot script
    dir=$(mktemp -d /tmp/gallery_census_XXXXXX)
    cp "$ROBOT" "$dir/robot.so"
    printf '%s\n' "$2" > "$dir/robot_script.txt"
    (cd "$dir" && GALLERY_PAGE=$PAGE HATCH_FRAME_PACING=off vblank_mode=0 \
        FRAME_COUNT_JSON=frame_count.json FRAME_COUNT_SKIP=150 \
        FRAME_COUNT_FRAMES=300 LD_PRELOAD=$COUNTER timeout 120 "$GALLERY" >/dev/null 2>&1) || true
    echo "$1 frames:"
    echo "  census $(cat "$dir/frame_count.json" 2>/dev/null || echo missing)"
    echo "  robot  $(cat "$dir/robot_report.json" 2>/dev/null || echo missing)"
    echo "  medians $(grep -E '^(wall|main_cpu|process_cpu)_ms ' "$dir/frame_count.txt" 2>/dev/null | tr '\n' ' ')"
    echo "  per frame $(grep -E '^(triangles|state_changes)_per_frame ' "$dir/frame_count.txt" 2>/dev/null | tr '\n' ' ')"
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
