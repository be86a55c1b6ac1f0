#!/usr/bin/env bash
# Runs one test process in a network namespace of its own, so Link peers of tests running in
# parallel never meet. Used by ctest as the launcher of every test program.
set -euo pipefail
exec unshare -n -- bash -c 'ip link set lo up && exec "$@"' vemra-test "$@"
