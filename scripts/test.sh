#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test inside a private network
# namespace: Link's multicast never leaves this process tree.
set -euo pipefail
source "$(dirname "$0")/common.sh"

vemra_apt_install "${VEMRA_BUILD_PACKAGES[@]}" "${VEMRA_TEST_PACKAGES[@]}"

build="$VEMRA_ROOT/build/test"
cmake -S "$VEMRA_ROOT" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(vemra_jobs)"

# Make sure a namespace can be had before anything runs; never fall back to the real network.
if ! unshare -n true 2>/dev/null; then
    echo "ERROR: cannot create a private network namespace (unshare -n). The tests enable Ableton" >&2
    echo "Link, which sends multicast; they run only inside one. Run as root or with CAP_SYS_ADMIN." >&2
    exit 1
fi

export VEMRA_BUILD_DIR="$build" VEMRA_JOBS="$(vemra_jobs)"
exec unshare -n -- bash "$VEMRA_ROOT/scripts/in-namespace.sh"
