#!/bin/sh
# Installs this build into a fresh temporary prefix, builds the outside
# program and plug-in of consumer/ against it, once through the CMake package
# and once through pkg-config, and runs each program with its plug-in in the
# working directory. Needs a display.
#   sdk_consumer_display_test.sh <build dir> <this folder> <C compiler>
set -eu
build=$1
here=$2
cc=$3
# Without a display the programs cannot run: skipped (77), not passed.
if [ -z "${DISPLAY:-}" ]; then
    echo "No X display (DISPLAY is not set): skipped."
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"

# The program runs in a folder of its own with the plug-in beside it; its
# standard output goes to my_stdout.txt there.
run() {
    variant=$1 program=$2 plugin=$3
    dir="$work/run-$variant"
    mkdir -p "$dir"
    cp "$plugin" "$dir/"
    if ! (cd "$dir" && timeout 60 "$program"); then
        echo "FAIL ($variant): the program ended with an error; its output:"
        cat "$dir/my_stdout.txt" 2>/dev/null || true
        exit 1
    fi
    for line in "hello_plugin: loaded" "hello_plugin: main callback" "line_window: line"; do
        if ! grep -qF "$line" "$dir/my_stdout.txt"; then
            echo "FAIL ($variant): no \"$line\" in my_stdout.txt:"
            cat "$dir/my_stdout.txt"
            exit 1
        fi
    done
    echo "$variant: $(grep '^line_window' "$dir/my_stdout.txt")"
}

cmake -S "$here/consumer" -B "$work/cmake-build" -G Ninja -DCMAKE_C_COMPILER="$cc" \
      -DCMAKE_PREFIX_PATH="$work/prefix" >"$work/configure.log"
cmake --build "$work/cmake-build" >"$work/build.log" || { cat "$work/build.log"; exit 1; }
run cmake "$work/cmake-build/line_window" "$work/cmake-build/hello_plugin.so"

export PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig"
# shellcheck disable=SC2046 # pkg-config's output is a list of flags
"$cc" -std=c99 -o "$work/line_window" "$here/consumer/line_window.c" -rdynamic \
      $(pkg-config --cflags --libs opal hatch)
# shellcheck disable=SC2046
"$cc" -std=c99 -shared -fPIC -fvisibility=hidden -o "$work/hello_plugin.so" \
      "$here/consumer/hello_plugin.c" $(pkg-config --cflags --libs ambit) -Wl,--exclude-libs,ALL
run pkg-config "$work/line_window" "$work/hello_plugin.so"
