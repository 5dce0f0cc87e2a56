#!/bin/sh
# Renders a screenshot of every program and every widget gallery page into
# docs/ (docs/<program>.png, docs/gallery_<page>.png), each taken from the
# inside by the robot plug-in after the program has drawn SHOT_FRAMES frames
# (default 90), on an Xvfb server of its own. The README's pictures are these
# files: regenerate them with this script, never by hand.
#   docs/make_screenshots.sh [build dir]
set -e
cd "$(dirname "$0")/.."
ROOT=$(pwd)
SCRIPT_ROOT=$ROOT SCRIPT_NAME=docs/make_screenshots.sh SCRIPT_USAGE="[build dir]"
SCRIPT_ABOUT="Screenshots of manipulator_demo, layout_editor, platform_test and every widget
gallery page into docs/, under an Xvfb of its own. Build first (./run.sh or cmake --build)."
. cmake/script_options.sh
if [ "${1:-}" != "--inside" ]; then
    script_options "$@"
    script_arguments_max 1 "$@"
    BUILD=$(cd "${1:-build}" && pwd)
    exec xvfb-run -a -s "$(cat cmake/xvfb_args)" "$0" --inside "$BUILD"
fi
BUILD=$2
ROBOT=$BUILD/plugins/robot/robot.so
FRAMES=${SHOT_FRAMES:-90}
[ -e "$ROBOT" ] || { echo "missing $ROBOT: build first" >&2; exit 1; }

failed=0
# name in docs/, program, GALLERY_PAGE (or empty), robot steps before the wait (or empty)
shot() {
    name=$1 program=$2 page=$3 steps=$4
    dir=$(mktemp -d)
    cp "$ROBOT" "$dir/"
    printf '%bwait %s\nscreenshot shot.png\n' "$steps" "$FRAMES" >"$dir/robot_script.txt"
    if (cd "$dir" && GALLERY_PAGE=$page timeout 120 "$program") && [ -s "$dir/shot.png" ]; then
        mv "$dir/shot.png" "docs/$name.png"
        echo "docs/$name.png"
    else
        echo "make_screenshots: no picture of $name; $dir/my_stdout.txt says:" >&2
        tail -n 5 "$dir/my_stdout.txt" >&2
        failed=1
    fi
    rm -rf "$dir"
}

# The demo in its CUBE CORNERED mode (11 of 13), picked in the select radial
# (item 0 straight above its centre, the others clockwise).
item=$(awk 'BEGIN { a = 6.2831853 * 11 / 13; printf "%.4f %.4f", -0.15 + 0.25 * sin(a), -0.4 + 0.25 * cos(a) }')
shot manipulator_demo "$BUILD/apps/manipulator_demo/manipulator_demo" "" \
    "wait 30\nmove -0.15 -0.4 10\npress\nmove $item 20\nwait 5\nrelease\nmove 0.6 0.3 20\n"
for program in layout_editor platform_test; do
    shot "$program" "$BUILD/apps/$program/$program" "" ""
done
# The pages in tab order, as pages.cpp lists them.
sed -n 's/^ *{"\([^"]*\)", gallery_page_.*/\1/p' apps/widget_gallery/pages.cpp >"$BUILD/gallery_pages.txt"
while IFS= read -r page; do
    slug=$(echo "$page" | tr 'A-Z ' 'a-z_')
    shot "gallery_$slug" "$BUILD/apps/widget_gallery/widget_gallery" "$page" ""
done <"$BUILD/gallery_pages.txt"
exit $failed
