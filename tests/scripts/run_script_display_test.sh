#!/bin/sh
# ./run.sh as a user runs it without a display (under its own Xvfb): its
# status is the program's own and it says how the program ended. The
# program_end plug-in in the working directory ends the program in its third
# frame as PROGRAM_END asks.
#   run_script_display_test.sh <source dir> <build dir> <program_end plug-in>
set -u
# Without a display the programs cannot run: skipped (77), not passed.
if [ -z "${DISPLAY:-}" ]; then
    echo "No X display (DISPLAY is not set): skipped."
    exit 77
fi
src=$1
build=$2
plugin=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# case: name, PROGRAM_END ("" for none), expected status, a line the script prints
check() {
    name=$1 how=$2 want=$3 line=$4
    dir="$work/$name"
    mkdir -p "$dir"
    cp "$plugin" "$dir/"
    if [ -n "$how" ]; then
        env -u DISPLAY BUILD="$build" RUN_DIR="$dir" RUN_SECONDS=4 PROGRAM_END="$how" \
            "$src/run.sh" hatch_events >"$dir/out.txt" 2>&1
    else
        env -u DISPLAY -u PROGRAM_END BUILD="$build" RUN_DIR="$dir" RUN_SECONDS=4 \
            "$src/run.sh" hatch_events >"$dir/out.txt" 2>&1
    fi
    got=$?
    if [ "$got" != "$want" ] || ! grep -qF "$line" "$dir/out.txt"; then
        echo "FAIL $name: status $got (want $want), no line \"$line\" in:"
        cat "$dir/out.txt"
        failures=$((failures + 1))
    else
        echo "ok $name: status $got"
    fi
    first=$(head -n 1 "$dir/out.txt")
    if [ "$first" != "run.sh: hatch_events" ]; then
        echo "FAIL $name: the first line is \"$first\", not the program's name"
        failures=$((failures + 1))
    fi
}

check timed "" 0 "ran for 4 seconds and was then ended by the script"
check crash signal 139 "hatch_events was killed by signal 11 (SEGV)"
check error "status 3" 3 "hatch_events failed with status 3"
check own_end "status 0" 0 "hatch_events ended with status 0"
[ "$failures" -eq 0 ]
