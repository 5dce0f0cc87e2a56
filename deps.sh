#!/bin/sh
# Installs the Debian packages the build, the tests and the programs need.
# As root it runs apt-get; otherwise it prints the exact line to run and fails.
#   --win32  also what the Windows build needs: the mingw-w64 cross compiler,
#            GoogleTest's sources to build for it, and Wine to run the result
PACKAGES="build-essential cmake ninja-build pkg-config libx11-dev libgl-dev libglu1-mesa-dev \
libxi-dev libxtst-dev libxrandr-dev libgl1-mesa-dri xvfb xauth x11-utils \
libgtest-dev libgmock-dev libbenchmark-dev xclip zenity xdotool imagemagick \
libfreetype-dev fonts-dejavu-core libstb-dev clang libclang-rt-14-dev libxdamage-dev \
libasound2-dev libwayland-dev wayland-protocols libxkbcommon-dev libegl-dev \
libdecor-0-dev libdecor-0-plugin-1-cairo weston wl-clipboard"
if [ "$1" = "--win32" ]; then
    PACKAGES="$PACKAGES g++-mingw-w64-x86-64 googletest wine wine64"
fi

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" = "0" ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q && apt-get install -y -q --no-install-recommends $missing
else
    echo "These Debian packages are missing. Install them with:"
    echo "  sudo apt-get install -y$missing"
    exit 1
fi
