#!/usr/bin/env bash
# sanitized-build.sh DIR: configures and builds, in DIR, the one clang build that serves both the
# sanitised tests and the fuzz targets: AddressSanitizer and UndefinedBehaviorSanitizer with their
# errors fatal, libFuzzer's coverage, assertions on, no benchmarks (their timings would mean
# nothing). Optimised a little (-O1, line tables only), so that the tests and the fuzzing run at a
# useful speed while the build stays quick; each binary's files are compiled in batches.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:?a build folder}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
# Ninja where it is installed, as in build.sh.
generator=()
[ ! -f "$root/$dir/CMakeCache.txt" ] && command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$root" -B "$root/$dir" "${generator[@]}" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DVELKARO_SANITIZE=ON -DVELKARO_FUZZ=ON \
  -DVELKARO_BENCHMARKS=OFF -DVELKARO_WERROR=ON -DVELKARO_UNITY=ON >/dev/null
cmake --build "$root/$dir" -j "$jobs"
