#!/usr/bin/env bash
# Runs one command with an X server of its own. Tests that move the pointer or read the screen
# back must not share a screen with other tests' windows: a window mapped on top hides the one
# being read, and a faked pointer would reach the other tests' windows.
set -euo pipefail

work_dir=$(mktemp -d)
xvfb=
trap '[ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }; rm -rf "$work_dir"' EXIT

# Xvfb picks a free display number itself and reports it: no race between parallel tests. Now
# and then one does not come up while many tests start theirs at once; another try does.
display_number=
for attempt in 1 2 3; do
    rm -f "$work_dir/display"
    mkfifo "$work_dir/display"
    Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 3>"$work_dir/display" 2>"$work_dir/xvfb.log" &
    xvfb=$!

    if read -r display_number < "$work_dir/display" && [ -n "$display_number" ]; then
        break
    fi

    wait "$xvfb" 2>/dev/null || true
    xvfb=
    display_number=
    echo "Xvfb did not start (try $attempt of 3):" >&2
    cat "$work_dir/xvfb.log" >&2 || true
done

[ -n "$display_number" ] || { echo "ERROR: Xvfb did not start" >&2; exit 1; }

set +e
DISPLAY=":$display_number" "$@"
status=$?
exit "$status"
