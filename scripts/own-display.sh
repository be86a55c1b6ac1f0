#!/usr/bin/env bash
# Runs one command with an X server of its own. Tests that move the pointer or read the screen
# back must not share a screen with other tests' windows: a window mapped on top hides the one
# being read, and a faked pointer would reach the other tests' windows.
set -euo pipefail

fifo_dir=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/display"

# Xvfb picks a free display number itself and reports it: no race between parallel tests.
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 3>"$fifo_dir/display" 2>/dev/null &
xvfb=$!

read -r display_number < "$fifo_dir/display" || { echo "ERROR: Xvfb did not start" >&2; exit 1; }

set +e
DISPLAY=":$display_number" "$@"
status=$?
exit "$status"
