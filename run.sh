#!/bin/sh
# ./run.sh [manipulator_demo|layout_editor|platform_test|widget_gallery]
# Installs what is missing, builds (the "default" preset) and runs the program
# in run/<program>/, where it writes my_stdout.txt and my_stderr.txt. Without
# an argument it runs manipulator_demo. Without a DISPLAY the program runs
# under Xvfb for a few seconds (RUN_SECONDS) and a screenshot is saved.
set -e
cd "$(dirname "$0")"
ROOT=$(pwd)
PROGRAM=${1:-manipulator_demo}
case "$PROGRAM" in
    manipulator_demo|layout_editor|platform_test|widget_gallery|hatch_events) ;;
    *) echo "usage: ./run.sh [manipulator_demo|layout_editor|platform_test|widget_gallery]" >&2; exit 2 ;;
esac
./deps.sh
cmake --preset default >/dev/null
cmake --build build -j "$(nproc)"

BIN=$(find build/apps build/hatch/tools -maxdepth 2 -type f -name "$PROGRAM" -perm -u+x 2>/dev/null | head -n 1)
if [ -z "$BIN" ]; then
    echo "run.sh: $PROGRAM does not exist yet (of the programs only layout_editor is still to come); running hatch_events, the platform's event program, instead."
    PROGRAM=hatch_events
    BIN=build/hatch/tools/hatch_events
else
    echo "run.sh: running $PROGRAM ($BIN)."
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
xvfb-run -a -s "$(cat "$ROOT/cmake/xvfb_args")" sh -c "
    \"$ROOT/$BIN\" &
    pid=\$!
    sleep $SECONDS_TO_RUN
    import -window root \"$SHOT\" 2>/dev/null || xwd -root -silent | convert xwd:- \"$SHOT\"
    kill \$pid 2>/dev/null; wait \$pid 2>/dev/null; true"
echo "Screenshot: $SHOT"
echo "Program output: $WORK/my_stdout.txt, $WORK/my_stderr.txt"
