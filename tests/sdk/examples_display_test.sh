#!/bin/sh
# The installed SDK as a newcomer meets it: the licences, the programs and
# the examples are in a fresh prefix; every place that carries the version
# agrees with the build's (the pkg-config files, the CMake package, the
# header macros and ambit_version_get); the examples, copied out, build
# through the CMake package and through make with pkg-config, and each
# program runs 30 frames with the plug-in beside it and ends itself with 0.
#   examples_display_test.sh <build dir> <version> <C compiler> <C++ compiler>
set -eu
# Without a display the programs cannot run: skipped (77), not passed.
if [ -z "${DISPLAY:-}" ]; then
    echo "No X display (DISPLAY is not set): skipped."
    exit 77
fi
build=$1
version=$2
export CC=$3 CXX=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() {
    echo "FAIL: $*"
    exit 1
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log"
for file in share/doc/quiver_family/LICENSE share/doc/quiver_family/CHANGELOG.md \
    share/doc/quiver_family/font_licence.txt include/quiver_family_version.h \
    bin/manipulator_demo bin/layout_editor bin/platform_test bin/widget_gallery \
    lib/quiver_family/plugins/gamepad.so share/quiver_family/gamepad/sample_session.bin; do
    [ -s "$prefix/$file" ] || fail "$file is not installed"
done

export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
for library in ambit hatch opal quiver parcel; do
    got=$(pkg-config --modversion "$library")
    [ "$got" = "$version" ] || fail "$library.pc says version $got, the build $version"
done

# variant, program: runs it in a folder of its own with the plug-in there
run() {
    variant=$1 program=$2
    dir="$work/run-$variant-$(basename "$program")"
    mkdir -p "$dir"
    cp "$(dirname "$program")/hello_plugin.so" "$dir/"
    if ! (cd "$dir" && FIRST_PROGRAM_FRAMES=30 timeout 60 "$program"); then
        cat "$dir/my_stdout.txt" 2>/dev/null || true
        fail "$variant $(basename "$program") did not end with 0"
    fi
    for line in "hello_plugin: loaded" "hello_plugin: frame 1," "first_program: 30 frames" \
        "first_program: quiver family $version (built with $version)"; do
        grep -qF "$line" "$dir/my_stdout.txt" || {
            cat "$dir/my_stdout.txt"
            fail "$variant $(basename "$program"): no \"$line\" in my_stdout.txt"
        }
    done
    echo "$variant $(basename "$program"): 30 frames, ended itself with 0"
}

cp -r "$prefix/share/quiver_family/examples" "$work/with-cmake"
cmake -S "$work/with-cmake" -B "$work/with-cmake/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
    >"$work/configure.log" || { cat "$work/configure.log"; fail "configure"; }
grep -qF -- "-- QuiverFamily $version" "$work/configure.log" ||
    fail "the CMake package's version is not $version: $(grep QuiverFamily "$work/configure.log")"
cmake --build "$work/with-cmake/build" >"$work/build.log" || { cat "$work/build.log"; fail "build"; }
run cmake "$work/with-cmake/build/first_program"
run cmake "$work/with-cmake/build/first_program_cpp"

cp -r "$prefix/share/quiver_family/examples" "$work/with-make"
make -C "$work/with-make" >"$work/make.log" 2>&1 || { cat "$work/make.log"; fail "make"; }
run make "$work/with-make/first_program"
run make "$work/with-make/first_program_cpp"
