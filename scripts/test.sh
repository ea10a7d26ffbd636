#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a warnings-as-errors build (gcc,
# optimised as a release is, without debug information, in build-test; then makes the Debian
# package and plays it from a scratch install), and once more in one clang build under
# AddressSanitizer and UndefinedBehaviorSanitizer with their errors fatal (build-sanitize), which
# also holds the fuzz targets; then runs each fuzz target for a bounded time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# Built once and thrown away, as the sanitised build below is: its files compiled in batches.
"$root/scripts/build.sh" build-test -DVELKARO_WERROR=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
  -DVELKARO_UNITY=ON
(cd "$root/build-test" && ctest --output-on-failure -j "$jobs")
# The Debian package: made, unpacked into a scratch root, played from there, removed.
"$root/scripts/package-check.sh" build-test

"$root/scripts/sanitized-build.sh" build-sanitize
# The system libraries' own leaks are left out; a leak in the game still fails. The soak of forty
# whole games a person plays ran above; under the sanitizers, the single games played as a person
# cover the same code. So with the whole games by ear: one of the three runs here, at a sanitised
# build's pace of minutes a game.
(cd "$root/build-sanitize" && \
  ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
  LSAN_OPTIONS=suppressions="$root/tests/sanitizer/lsan-system.supp" \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs" -E '^FortySeeds/HumanSkillGames\.|^Autoplay\.ByEarFromLaunchToTheWinnerScreenSeed[14]$')

# Fuzzing: each target for a bounded time (FUZZ_SECONDS, default 15) from its seed corpus, in the
# same build.
FUZZ_BUILD=build-sanitize "$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-15}"
