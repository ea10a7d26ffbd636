#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a warnings-as-errors build, and once
# more under AddressSanitizer and UndefinedBehaviorSanitizer with their errors fatal; then builds the
# fuzz targets with clang and runs each for a bounded time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

"$root/scripts/build.sh" build -DVELKARO_WERROR=ON
(cd "$root/build" && ctest --output-on-failure -j "$jobs")

"$root/scripts/build.sh" build-asan -DVELKARO_WERROR=ON -DVELKARO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
# The system libraries' own leaks are left out; a leak in the game still fails.
(cd "$root/build-asan" && \
  ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
  LSAN_OPTIONS=suppressions="$root/tests/sanitizer/lsan-system.supp" \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs")

# Fuzzing: each target for a bounded time (FUZZ_SECONDS, default 30) from its seed corpus.
"$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-30}"
