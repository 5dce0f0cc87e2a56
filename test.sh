#!/bin/sh
# Installs what is missing, builds everything (the "default" preset) and runs
# the whole suite under Xvfb. Extra arguments go to ctest.
#   BUILD  build directory (default build)
#   JOBS   parallel build and test jobs (default: every processor)
set -e
cd "$(dirname "$0")"
SCRIPT_ROOT=$(pwd) SCRIPT_NAME=./test.sh SCRIPT_USAGE="[ctest arguments]"
SCRIPT_ABOUT="Installs what is missing, builds everything (the default preset) and runs the
suite under Xvfb; arguments go to ctest (./test.sh -L unit). Environment: BUILD, JOBS."
. cmake/script_options.sh
script_help_version "$@"
XVFB_ARGS=$(cat cmake/xvfb_args)
./deps.sh
BUILD=${BUILD:-build}
cmake --preset default -B "$BUILD"
cmake --build "$BUILD" -j "${JOBS:-$(nproc)}"
cd "$BUILD"
xvfb-run -a -s "$XVFB_ARGS" ctest --output-on-failure -j "${JOBS:-$(nproc)}" "$@"
