#!/usr/bin/env bash
# idle-cpu.sh [GAME] [SECONDS]: how much of a core the window game takes while it idles on its start
# screen, drawn by SDL's software renderer into an off-screen window (no display needed). The game
# is left to pass the splash and the start screen's fade-in, then its processor time (user and
# system, from /proc) is taken over SECONDS of wall-clock time (default 10). The goal is under 2 %.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$root/build/velkaro}
seconds=${2:-10}
settle=8
scratch=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null \
  "$game" --prefs "$scratch/prefs.json" --trace "$scratch/trace.jsonl" --max-time $((settle + seconds + 30)) \
  >"$scratch/game.log" 2>&1 &
pid=$!
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
sleep "$settle"
grep -q '"menu":"StartUI"' "$scratch/trace.jsonl" || { echo "idle-cpu: the start screen did not open"; cat "$scratch/game.log"; exit 1; }
before=$(cpu); start=$(date +%s.%N)
sleep "$seconds"
after=$(cpu); end=$(date +%s.%N)
awk -v b="$before" -v a="$after" -v s="$start" -v e="$end" -v t="$ticks" \
  'BEGIN { share = (a - b) / t / (e - s) * 100; printf "idle start screen: %.1f %% of a core (goal under 2 %%)\n", share; exit share >= 2 }'
