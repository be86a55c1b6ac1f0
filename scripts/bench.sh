#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them, one section per subsystem.
#   scripts/bench.sh            every section
#   scripts/bench.sh mtc        only the named sections
# VEMRA_BENCH_BUILD_DIR overrides the build folder (default build/bench).
set -euo pipefail
source "$(dirname "$0")/common.sh"

vemra_apt_install "${VEMRA_BUILD_PACKAGES[@]}" libbenchmark-dev iproute2 util-linux

build="${VEMRA_BENCH_BUILD_DIR:-$VEMRA_ROOT/build/bench}"
cmake -S "$VEMRA_ROOT" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEMRA_BUILD_TESTS=OFF -DVEMRA_BUILD_BENCH=ON >/dev/null

# Benchmarks run in a network namespace of their own, like the tests: nothing they start may
# reach a real network.
in_namespace() {
    "$VEMRA_ROOT/scripts/own-namespace.sh" "$@"
}

# ---------------------------------------------------------------------------------------------
# mtc: a 30 fps time-code generator driven by the tick thread for MTC_BENCH_SECONDS (10) seconds;
# prints the quarter-frame send-time error against the ideal schedule (a piece every 1/120 s):
# median, p99 and max, in milliseconds. Real time on a shared machine: the figures depend on load.
bench_mtc() {
    cmake --build "$build" --target mtc_bench -j "$(vemra_jobs)"
    echo "== mtc =="
    in_namespace "$build/bench/mtc/mtc_bench" "${MTC_BENCH_SECONDS:-10}"
}
# ---------------------------------------------------------------------------------------------
# editor: one full paint of the 340x190 status panel with the software renderer (Google
# Benchmark): Link off, Link on and stopped, and playing during a beat flash. Time per paint.
bench_editor() {
    cmake --build "$build" --target editor_bench -j "$(vemra_jobs)"
    echo "== editor =="
    in_namespace "$build/bench/editor/editor_bench"
}
# ---------------------------------------------------------------------------------------------
# plugin: processBlock per 512-sample block at 44100 Hz (Google Benchmark), with Link on while
# the host plays (a full 512-point host-time filter and a commit per block), Link on while it is
# stopped, and Link off. Link is switched on, hence the private namespace. Time per block.
bench_plugin() {
    cmake --build "$build" --target plugin_bench -j "$(vemra_jobs)"
    echo "== plugin =="
    in_namespace "$build/bench/plugin/plugin_bench"
}
# ---------------------------------------------------------------------------------------------

sections=("$@")
if [ ${#sections[@]} -eq 0 ]; then
    sections=(mtc editor plugin)
fi

for section in "${sections[@]}"; do
    if ! declare -F "bench_$section" >/dev/null; then
        echo "Unknown benchmark section: $section" >&2
        exit 2
    fi
    "bench_$section"
done
