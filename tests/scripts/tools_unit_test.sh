#!/bin/sh
# Every tool and script a user starts, three ways, each in an empty folder:
# --help (usage on standard output, status 0), --version ("<name> (quiver
# family) <version>", status 0), an unknown option (a usage line on standard
# error, nothing on standard output, status 2). None may write a file.
#   tools_unit_test.sh <version> <name>=<command> ...
set -u
version=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL $1"
    failures=$((failures + 1))
}

# tool name, command, argument, wanted status, stream the usage is on
check() {
    name=$1 command=$2 arg=$3 want=$4 stream=$5
    dir="$work/$name$arg"
    mkdir -p "$dir"
    (cd "$dir" && env -u DISPLAY "$command" "$arg" >"$work/out" 2>"$work/err" </dev/null)
    got=$?
    [ "$got" = "$want" ] || fail "$name $arg: status $got, want $want"
    case $stream in
        out) [ -s "$work/err" ] && fail "$name $arg: wrote to standard error: $(head -c 200 "$work/err")" ;;
        err) [ -s "$work/out" ] && fail "$name $arg: wrote to standard output: $(head -c 200 "$work/out")" ;;
    esac
    case $arg in
        --help) grep -q "^usage: " "$work/out" || fail "$name --help: no usage line on standard output" ;;
        --version)
            line=$(cat "$work/out")
            [ "$line" = "$name (quiver family) $version" ] ||
                fail "$name --version: \"$line\", want \"$name (quiver family) $version\""
            ;;
        *) grep -q "^usage: " "$work/err" || fail "$name $arg: no usage line on standard error" ;;
    esac
    written=$(ls -A "$dir")
    [ -z "$written" ] && rmdir "$dir" || fail "$name $arg: wrote $written"
}

for tool in "$@"; do
    name=${tool%%=*}
    command=${tool#*=}
    check "$name" "$command" --help 0 out
    check "$name" "$command" --version 0 out
    # test.sh and the soak hand other arguments to ctest and the test program.
    case $name in ./test.sh | tests/e2e/soak/run_soak.sh) continue ;; esac
    check "$name" "$command" --no-such-option 2 err
done
echo "$# tools checked, $failures failures"
[ "$failures" -eq 0 ]
