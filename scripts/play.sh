#!/usr/bin/env bash
# Installs what is missing, builds, and plays the game in a window. On a machine with no display it
# says so and runs the game headless through a short demo script instead, printing its trace.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" play
# An optimised build without the tests, in a folder of its own; JOBS compilers at a time (half the
# cores unless set), so that the machine stays usable while it builds.
export JOBS=${JOBS:-$(( ($(nproc 2>/dev/null || echo 2) + 1) / 2 ))}
"$root/scripts/build.sh" build-play -DCMAKE_BUILD_TYPE=Release -DVELKARO_TESTS=OFF -DVELKARO_BENCHMARKS=OFF
cd "$root"

headless_demo() {
  exec ./build-play/velkaro --headless --script scripts/demo.vks --trace - "$@"
}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play.sh: no display here (neither DISPLAY nor WAYLAND_DISPLAY is set); running the headless demo instead" >&2
  headless_demo "$@"
fi
status=0
./build-play/velkaro "$@" || status=$?
# 3: the window could not open (velkaro has said why).
if [ "$status" -eq 3 ]; then
  echo "play.sh: no window could open; running the headless demo instead" >&2
  headless_demo "$@"
fi
exit "$status"
