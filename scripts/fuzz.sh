#!/usr/bin/env bash
# fuzz.sh [SECONDS]: builds the fuzz targets with clang (in build-sanitize, the sanitised build the
# tests use too; FUZZ_BUILD names another) and runs each for SECONDS (default 30), from its seed
# corpus in tests/fuzz/<target>/. New inputs go to <build>/corpus/<target>, a crash to
# <build>/crashes/; a crash fails the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
build=${FUZZ_BUILD:-build-sanitize}
dir="$root/$build"
targets=(script save_file content content_edit head_tracker_datagram phone_message)

"$root/scripts/sanitized-build.sh" "$build"

for t in "${targets[@]}"; do
  mkdir -p "$dir/corpus/$t" "$dir/crashes"
  log="$dir/fuzz_$t.log"
  if ! ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      "$dir/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="$dir/crashes/$t-" "$dir/corpus/$t" "$root/tests/fuzz/$t" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz $t: FAILED (the input is in $dir/crashes/)" >&2
    exit 1
  fi
  echo "fuzz $t: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" | tail -n 1), no crash"
done
