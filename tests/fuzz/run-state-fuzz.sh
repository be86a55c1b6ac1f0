#!/usr/bin/env bash
# run-state-fuzz.sh FUZZER SEED_DIR WORK_DIR SECONDS
# Fuzzes the state restore for a bounded time on a fresh copy of the seed corpus. Exits non-zero
# on any crash, leak, timeout or sanitizer report; the failing input lands in WORK_DIR.
set -euo pipefail

fuzzer=$1 seeds=$2 work=$3 seconds=$4

if [ ! -x "$fuzzer" ]; then
    echo "state fuzzer not built: $fuzzer" >&2
    exit 1
fi

rm -rf "$work/corpus"
mkdir -p "$work/corpus" "$work/artifacts"
cp "$seeds"/* "$work/corpus/"

# intercept_tls_get_addr=0: this clang's leak checker misreads the dynamic TLS of a module loaded
# with dlopen (the host fuzzer loads the plug-in) and crashes in its own thread scan.
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# -max_len: past the check's 64 KiB text limit (plus header, trailer and selector byte), so the
# seeds near that limit (corpus/limit-*, from make-limit-seeds.py) are fuzzed whole.
exec "$fuzzer" \
    -max_total_time="$seconds" \
    -rss_limit_mb=2048 \
    -timeout=10 \
    -max_len=70000 \
    -print_final_stats=1 \
    -dict="$(dirname "$0")/state.dict" \
    -artifact_prefix="$work/artifacts/" \
    "$work/corpus"
