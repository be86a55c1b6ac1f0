#!/usr/bin/env bash
# Runs a cross-built Windows test program under Wine (Debian's wine64) in a Wine prefix of the
# build's own, quietly, and leaves no Wine process behind.
#   wine-windows-test.sh --init PREFIX          create (or reuse) the prefix
#   wine-windows-test.sh PREFIX PROGRAM [ARG]... run PROGRAM; exit with its status
# Runs under xvfb-run when no display is set: JUCE's hidden message window wants one.
# Programs that may enable Ableton Link must themselves run in a private network namespace
# (ctest starts this script through scripts/own-namespace.sh).
set -euo pipefail

wine_dir=/usr/lib/wine
export WINE="$wine_dir/wine64" WINESERVER="$wine_dir/wineserver"
export WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko installer dialogs (nothing here needs them), and no debugger on a crash: it
# would wait for a user, and the crash is the test's answer.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"

# Debian's Wine has no preloader to hold the fixed addresses a Windows process needs before the
# C library's heap is placed; with the kernel's address randomisation that heap now and then
# lies where the shared user data must go, and the process exits at once with status 1 (its
# message hidden above). Without randomisation the heap starts just past Wine's loader.
if [ -z "${VEMRA_WINE_FIXED_LAYOUT:-}" ]; then
    export VEMRA_WINE_FIXED_LAYOUT=1
    if setarch "$(uname -m)" -R true 2>/dev/null; then
        exec setarch "$(uname -m)" -R bash "$0" "$@"
    fi
    echo "wine-windows-test.sh: cannot turn address randomisation off here; a Wine process may" \
         "now and then fail to start (status 1, no output)" >&2
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${VEMRA_WINE_IN_XVFB:-}" ]; then
    export VEMRA_WINE_IN_XVFB=1
    exec xvfb-run -a -s "-nolisten tcp -noreset" bash "$0" "$@"
fi

if [ "${1:-}" = "--init" ]; then
    export WINEPREFIX=$(realpath -m "${2:?prefix}")
    # A prefix that a broken run left half made is made again.
    if [ ! -f "$WINEPREFIX/.vemra-ready" ]; then
        rm -rf "$WINEPREFIX"
        mkdir -p "$WINEPREFIX"
        "$WINESERVER" -k 2>/dev/null || true
        "$WINE" wineboot --init
        timeout 120 "$WINESERVER" -w || "$WINESERVER" -k 2>/dev/null || true
        touch "$WINEPREFIX/.vemra-ready"
    fi
    exit 0
fi

export WINEPREFIX=$(realpath -m "${1:?prefix}")
shift
program=${1:?program}
shift
[ -f "$WINEPREFIX/.vemra-ready" ] || { echo "Wine prefix $WINEPREFIX is not initialised" >&2; exit 1; }

# Runs take turns (ctest's resource lock): anything an earlier run left in this prefix goes
# first, so this run gets a Wine server of its own, in its own network namespace.
"$WINESERVER" -k 2>/dev/null || true

status=0
"$WINE" "$program" "$@" || status=$?
# The Wine server and its helpers end a few seconds after the last program; a run never
# leaves them behind.
timeout 30 "$WINESERVER" -w || "$WINESERVER" -k 2>/dev/null || true
# Wine's own messages are off: a run that failed says at least how it ended.
[ "$status" -eq 0 ] || echo "wine-windows-test.sh: $(basename "$program") exited with status $status" >&2
exit "$status"
