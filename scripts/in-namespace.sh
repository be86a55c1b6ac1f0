#!/usr/bin/env bash
# Runs inside the private network namespace that scripts/test.sh made.
set -euo pipefail

ip link set lo up || { echo "ERROR: cannot bring up lo in the test namespace" >&2; exit 1; }

# /sys/class/net shows the namespace sysfs was mounted in, so ask the kernel through ip.
others=$(ip -o link show | awk -F': ' '{print $2}' | grep -vx lo || true)
if [ -n "$others" ]; then
    echo "ERROR: not a private network namespace (found: $others)" >&2
    exit 1
fi

# As on an audio workstation, idle cores stay out of deep sleep while the tests run: on a
# virtual machine a halted core wakes milliseconds late, and the real-time tests' host then
# misses its blocks' due times. The request holds while ctest keeps this descriptor open.
if ! { exec 9>/dev/cpu_dma_latency && printf 0 >&9; } 2>/dev/null; then
    echo "NOTE: no low-latency request for the cores (/dev/cpu_dma_latency); the real-time tests" >&2
    echo "run again where the machine holds their host back." >&2
fi

cd "$VEMRA_BUILD_DIR"
# Editor and window tests need a display; Xvfb listens on a local socket only.
exec xvfb-run -a -s "-nolisten tcp -noreset -screen 0 1024x768x24" \
    ctest --output-on-failure -j "$VEMRA_JOBS" --timeout 600
