#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game. Until the windowed front end lands, the game
# runs headless through a short demo script and prints its trace.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" build
cd "$root"
exec ./build/velkaro --headless --script scripts/demo.vks --trace - "$@"
