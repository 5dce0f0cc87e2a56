#!/bin/sh
# Installs what is missing, builds everything and runs the whole suite under Xvfb.
set -e
cd "$(dirname "$0")"
./deps.sh
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" -j "$(nproc)"
cd "$BUILD"
xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX +render -noreset" \
    ctest --output-on-failure -j "$(nproc)" "$@"
