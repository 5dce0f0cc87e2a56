#!/bin/sh
# Start-up and frame cost of the same program (hatch_x11_bench, 800 x 600) on
# the X11 and on the Wayland binding, in one run: one Xvfb, and a weston
# (X11 back end, kiosk shell, its output the window's size) on it; the two
# bindings alternate for ROUNDS rounds and the medians are printed.
#   bench/hatch_wayland/bindings_bench.sh [build dir, default build-bench] [rounds, default 5]
set -e
cd "$(dirname "$0")/../.."
build=${1:-build-bench}
rounds=${2:-5}
bench="$build/bench/hatch_x11/hatch_x11_bench"
[ -x "$bench" ] || { echo "bindings_bench: build $bench first (cmake --build --preset bench)"; exit 1; }
command -v weston >/dev/null || { echo "bindings_bench: weston is missing (./deps.sh)"; exit 1; }

scratch=$(mktemp -d /tmp/bindings_bench.XXXXXX)
trap 'kill $weston_pid $xvfb_pid 2>/dev/null; wait 2>/dev/null; rm -rf "$scratch"' EXIT
mkfifo "$scratch/displayfd"
Xvfb -displayfd 3 $(cat cmake/xvfb_args) 3>"$scratch/displayfd" 2>/dev/null &
xvfb_pid=$!
read -r number < "$scratch/displayfd"
export DISPLAY=":$number"
export XDG_RUNTIME_DIR="$scratch"
weston --backend=x11-backend.so --shell=kiosk-shell.so --no-config --idle-time=0 \
    --socket=bench --width=800 --height=600 --log="$scratch/weston.log" 2>/dev/null &
weston_pid=$!
tries=0
until [ -S "$scratch/bench" ]; do
    tries=$((tries + 1)); [ $tries -lt 500 ] || { echo "bindings_bench: weston did not start"; exit 1; }
    sleep 0.02
done
export WAYLAND_DISPLAY=bench

: > "$scratch/results"
for round in $(seq "$rounds"); do
    for binding in x11 wayland; do
        HATCH_PLATFORM=$binding "$bench" --benchmark_format=csv \
            > "$scratch/out" 2>/dev/null
        awk -v b=$binding '/^startup_ms/ {print b, "startup", "ms", $2}
            /^"BM_/ {split($0, f, ","); gsub(/"/, "", f[1]); sub(/\/.*/, "", f[1]); print b, f[1], "real_us", f[3];
                     print b, f[1], "cpu_us", f[4]}' "$scratch/out" >> "$scratch/results"
    done
done
# Medians per binding, measure and kind: start-up ms, per-frame real and CPU microseconds.
sort -k1,1 -k2,2 -k3,3 -k4,4n "$scratch/results" | awk '
    { key = $1 " " $2 " " $3; if (key != last) { flush(); last = key; n = 0 } v[++n] = $4 }
    function flush() { if (n) printf "%-40s %10.2f  (median of %d)\n", last, v[int((n + 1) / 2)], n }
    END { flush() }'
