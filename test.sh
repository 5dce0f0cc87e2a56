#!/bin/sh
# Installs what is missing, builds everything (the "default" preset) and runs
# the whole suite under Xvfb. Extra arguments go to ctest.
#   BUILD  build directory (default build)
set -e
cd "$(dirname "$0")"
XVFB_ARGS=$(cat cmake/xvfb_args)
./deps.sh
BUILD=${BUILD:-build}
cmake --preset default -B "$BUILD"
cmake --build "$BUILD" -j "$(nproc)"
cd "$BUILD"
xvfb-run -a -s "$XVFB_ARGS" ctest --output-on-failure -j "$(nproc)" "$@"
