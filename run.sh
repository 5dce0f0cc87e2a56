#!/bin/sh
# ./run.sh [manipulator_demo|layout_editor|platform_test]
# Installs what is missing, builds, and runs the program in run/<program>/,
# where it writes my_stdout.txt and my_stderr.txt. Without a DISPLAY the
# program runs under Xvfb for a few seconds and a screenshot is saved.
set -e
cd "$(dirname "$0")"
ROOT=$(pwd)
PROGRAM=${1:-manipulator_demo}
case "$PROGRAM" in
    manipulator_demo|layout_editor|platform_test|widget_gallery|hatch_events) ;;
    *) echo "usage: ./run.sh [manipulator_demo|layout_editor|platform_test|widget_gallery]" >&2; exit 2 ;;
esac
./deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

BIN=$(find build/apps build/hatch/tools -maxdepth 2 -type f -name "$PROGRAM" -perm -u+x 2>/dev/null | head -n 1)
if [ -z "$BIN" ]; then
    echo "$PROGRAM is not built yet; running the platform's event program instead."
    PROGRAM=hatch_events
    BIN=build/hatch/tools/hatch_events
fi
WORK="$ROOT/run/$PROGRAM"
mkdir -p "$WORK"
cd "$WORK"

if [ -n "$DISPLAY" ]; then
    exec "$ROOT/$BIN"
fi

SECONDS_TO_RUN=${RUN_SECONDS:-5}
SHOT="$WORK/screenshot.png"
echo "No DISPLAY: running $PROGRAM under Xvfb for $SECONDS_TO_RUN seconds."
xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX" sh -c "
    \"$ROOT/$BIN\" &
    pid=\$!
    sleep $SECONDS_TO_RUN
    import -window root \"$SHOT\" 2>/dev/null || xwd -root -silent | convert xwd:- \"$SHOT\"
    kill \$pid 2>/dev/null; wait \$pid 2>/dev/null; true"
echo "Screenshot: $SHOT"
echo "Program output: $WORK/my_stdout.txt, $WORK/my_stderr.txt"
