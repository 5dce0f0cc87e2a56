#!/bin/sh
# The long soak: 100,000 random X events (or $SOAK_EVENTS) to platform_test
# and to the widget gallery, built with AddressSanitizer and UBSan in
# build-soak/. Each program must stay alive, keep drawing and report nothing.
# Screenshots of the screen after each run land in build-soak/soak/.
# Extra arguments go to the test program (--gtest_filter=*gallery*).
#   JOBS  parallel build jobs (default: every processor)
set -e
cd "$(dirname "$0")/../../.."
SCRIPT_ROOT=$(pwd) SCRIPT_NAME=tests/e2e/soak/run_soak.sh SCRIPT_USAGE="[test program arguments]"
SCRIPT_ABOUT="Sends SOAK_EVENTS (default 100000) random X events to platform_test and the widget
gallery built with ASan + UBSan in build-soak/. Environment: SOAK_EVENTS, SOAK_SEED, JOBS."
. cmake/script_options.sh
script_help_version "$@"
./deps.sh
cmake --preset soak >/dev/null
cmake --build build-soak -j "${JOBS:-$(nproc)}" --target soak_e2e
mkdir -p build-soak/soak
SOAK_EVENTS="${SOAK_EVENTS:-100000}" SOAK_SCREENSHOTS="$PWD/build-soak/soak" \
    build-soak/tests/e2e/soak/soak_e2e "$@"
