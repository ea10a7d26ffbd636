#!/usr/bin/env bash
# fuzz.sh [SECONDS]: builds the fuzz targets with clang (in build-sanitize, the sanitised build the
# tests use too; FUZZ_BUILD names another) and runs each for SECONDS (default 30), from its seed
# corpus in tests/fuzz/<target>/. New inputs go to <build>/corpus/<target>, a crash to
# <build>/crashes/; a crash fails the script.
# A fuzzer works on one core, and its time is counted on the clock: the targets run side by side,
# as many at once as there are cores (JOBS), so that each still has a core of its own for its time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
build=${FUZZ_BUILD:-build-sanitize}
dir="$root/$build"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
targets=(script save_file content content_edit head_tracker_datagram phone_message)

"$root/scripts/sanitized-build.sh" "$build"

# One target's run; its exit status is left in <build>/fuzz_<target>.status.
fuzz() {
  local t=$1 status=0
  mkdir -p "$dir/corpus/$t" "$dir/crashes"
  ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$dir/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$dir/crashes/$t-" "$dir/corpus/$t" "$root/tests/fuzz/$t" >"$dir/fuzz_$t.log" 2>&1 || status=$?
  echo "$status" >"$dir/fuzz_$t.status"
}

for t in "${targets[@]}"; do
  rm -f "$dir/fuzz_$t.status"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz "$t" &
done
wait

failed=0
for t in "${targets[@]}"; do
  log="$dir/fuzz_$t.log"
  if [ "$(cat "$dir/fuzz_$t.status" 2>/dev/null)" != 0 ]; then
    tail -n 60 "$log"
    echo "fuzz $t: FAILED (the input is in $dir/crashes/)" >&2
    failed=1
  else
    echo "fuzz $t: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" | tail -n 1), no crash"
  fi
done
exit "$failed"
