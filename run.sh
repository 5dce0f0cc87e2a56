#!/bin/sh
# ./run.sh [program]   (./run.sh --help lists the programs)
# Installs what is missing, builds (the "default" preset) quietly and runs the
# program in run/<program>/, where it writes my_stdout.txt and my_stderr.txt.
# Without a DISPLAY the program runs under Xvfb for RUN_SECONDS and a
# screenshot is saved. The script's status is the program's own: a program
# still running when its time is up and then ended here is a success, one
# that ended with an error or a signal is not.
#   BUILD        build directory (default build)
#   JOBS         parallel build jobs (default: every processor)
#   RUN_SECONDS  how long a program runs under Xvfb (default 5)
#   RUN_DIR      working directory (default run/<program>)
set -e
cd "$(dirname "$0")"
ROOT=$(pwd)
PROGRAMS="layout_editor manipulator_demo platform_test widget_gallery hatch_events"
SCRIPT_ROOT=$ROOT SCRIPT_NAME=./run.sh SCRIPT_USAGE="[program]"
SCRIPT_ABOUT="programs: $PROGRAMS (default layout_editor)
Builds quietly (the output goes to run/build.log, named if the build fails),
then runs the program in run/<program>/; without a DISPLAY under Xvfb for
RUN_SECONDS seconds (default 5), with a screenshot. Environment: BUILD, JOBS,
RUN_SECONDS, RUN_DIR. The status is the program's own."
. "$ROOT/cmake/script_options.sh"
script_options "$@"
script_arguments_max 1 "$@"
PROGRAM=${1:-layout_editor}
case " $PROGRAMS " in
    *" $PROGRAM "*) ;;
    *)
        echo "./run.sh: no program named \"$PROGRAM\" (programs: $PROGRAMS)" >&2
        script_usage >&2
        exit 2
        ;;
esac
echo "run.sh: $PROGRAM"
./deps.sh
BUILD=${BUILD:-build}
mkdir -p "$ROOT/run"
LOG="$ROOT/run/build.log"
# A configured build is only brought up to date (cmake re-runs what changed).
if ! { { [ -f "$BUILD/CMakeCache.txt" ] || cmake --preset default -B "$BUILD"; } && cmake --build "$BUILD" -j "${JOBS:-$(nproc)}"; } \
    >"$LOG" 2>&1; then
    echo "run.sh: the build failed; its output is in $LOG" >&2
    tail -n 20 "$LOG" >&2
    exit 1
fi

BIN=$(find "$BUILD/apps" "$BUILD/hatch/tools" -maxdepth 2 -type f -name "$PROGRAM" -perm -u+x 2>/dev/null | head -n 1)
if [ -z "$BIN" ]; then
    echo "run.sh: $PROGRAM is not built; running hatch_events, the platform's event program, instead."
    PROGRAM=hatch_events
    BIN=$BUILD/hatch/tools/hatch_events
fi
case "$BIN" in /*) ;; *) BIN="$ROOT/$BIN" ;; esac
WORK=${RUN_DIR:-"$ROOT/run/$PROGRAM"}
mkdir -p "$WORK"
cd "$WORK"

# Says how a program that ended by itself ended; the status stays its own.
verdict() {
    if [ "$1" -eq 0 ]; then
        echo "run.sh: $PROGRAM ended with status 0."
    elif [ "$1" -gt 128 ]; then
        echo "run.sh: $PROGRAM was killed by signal $(($1 - 128)) ($(kill -l $(($1 - 128)) 2>/dev/null))." >&2
    else
        echo "run.sh: $PROGRAM failed with status $1." >&2
    fi
    return "$1"
}

if [ -n "$DISPLAY" ]; then
    status=0
    "$BIN" || status=$?
    verdict "$status" || exit "$status"
    exit 0
fi

SECONDS_TO_RUN=${RUN_SECONDS:-5}
SHOT="$WORK/screenshot.png"
rm -f "$SHOT"
echo "No DISPLAY: running $PROGRAM under Xvfb for $SECONDS_TO_RUN seconds."
# Inside the server: 0 when the time ran out (the program is then ended here),
# else the program's own status once it ended by itself.
status=0
xvfb-run -a -s "$(cat "$ROOT/cmake/xvfb_args")" sh -c '
    "$1" &
    pid=$!
    end=$(($(date +%s) + $2))
    while kill -0 $pid 2>/dev/null && [ "$(date +%s)" -lt $end ]; do sleep 0.1; done
    if kill -0 $pid 2>/dev/null; then
        import -window root "$3" 2>/dev/null || xwd -root -silent | convert xwd:- "$3"
        kill $pid 2>/dev/null
        wait $pid 2>/dev/null || true
        exit 0
    fi
    wait $pid' run "$BIN" "$SECONDS_TO_RUN" "$SHOT" || status=$?
echo "Program output: $WORK/my_stdout.txt, $WORK/my_stderr.txt"
# The screenshot is taken only of a program still running when its time is up.
if [ "$status" -eq 0 ] && [ -f "$SHOT" ]; then
    echo "Screenshot: $SHOT"
    echo "run.sh: $PROGRAM ran for $SECONDS_TO_RUN seconds and was then ended by the script."
    exit 0
fi
verdict "$status"
