#!/usr/bin/env bash
# fuzz.sh [SECONDS]: builds the fuzz targets with clang (build-fuzz) and runs each for SECONDS
# (default 30), from its seed corpus in tests/fuzz/<target>/. New inputs go to
# build-fuzz/corpus/<target>, a crash to build-fuzz/crashes/; a crash fails the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
dir="$root/build-fuzz"
targets=(script save_file content content_edit head_tracker_datagram)

cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DVELKARO_FUZZ=ON \
  -DVELKARO_BENCHMARKS=OFF >/dev/null
cmake --build "$dir" -j "$jobs" --target "${targets[@]/#/fuzz_}"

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
