#!/usr/bin/env bash
# Runs one test process in a network namespace of its own, so Link peers of tests running in
# parallel never meet. Used by ctest as the launcher of every test program. With
# VEMRA_OWN_DISPLAY=1 the process also gets an X server of its own (scripts/own-display.sh).
set -euo pipefail
display=()
if [ "${VEMRA_OWN_DISPLAY:-0}" = 1 ]; then
    display=("$(dirname "$0")/own-display.sh")
fi
exec unshare -n -- bash -c 'ip link set lo up && exec "$@"' vemra-test "${display[@]}" "$@"
