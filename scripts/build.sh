#!/usr/bin/env bash
# build.sh [BUILD_DIR] [extra cmake args...]: configures and builds in BUILD_DIR (default build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build}
shift || true
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
# Ninja, where it is installed, compiles a binary's files while the libraries it links are still
# being built, where make finishes those first, which leaves a core idle behind a library's last
# file. A folder configured before keeps the generator it was made with.
generator=()
[ ! -f "$root/$dir/CMakeCache.txt" ] && command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$root" -B "$root/$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$root/$dir" -j "$jobs"
