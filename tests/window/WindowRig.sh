# WindowRig.sh, sourced by the window's tests: the game VELKARO ($1) in a window under a virtual X
# display of its own, writing its trace, and the means to drive it with real X events and to wait
# on what its trace says. The game's own options follow as further arguments.
set -euo pipefail
game=$1
shift
source "$(dirname "${BASH_SOURCE[0]}")/VirtualDisplay.sh"

trace="$scratch/trace.jsonl"
("$game" --prefs "$scratch/prefs.json" --trace "$trace" --max-time 180 "$@"; echo "exit status $?") >"$scratch/game.log" 2>&1 &
pids+=($!)

rig_name=$(basename "$0" .sh)
fail() {
  echo "$rig_name: $*"
  echo "--- trace (last lines)"; tail -n 15 "$trace" 2>/dev/null || true
  echo "--- game"; tail -n 15 "$scratch/game.log"
  exit 1
}
shot() { if [ -n "${SHOTS:-}" ]; then sleep 0.5; import -window root "$SHOTS/$1.png"; fi; }
# True when a trace line holds each of the fragments given.
seen() { grep -F "$1" "$trace" 2>/dev/null | grep -qF "${2:-}"; }
# Waits for a trace line holding each of the fragments given: a minute, for a slow machine.
await() {
  for _ in $(seq 600); do
    if seen "$@"; then return 0; fi
    sleep 0.1
  done
  fail "no trace line with $1 ${2:-}"
}

await '"menu":"StartUI"' '"op":"open"'
window=$(xdotool search --sync --name '^Velkaro$' | head -1)
# With no window manager to give it, the window takes the focus itself (a grab needs it).
xdotool windowfocus --sync "$window"
read -r width height < <(xdotool getwindowgeometry --shell "$window" | awk -F= '/WIDTH/{w=$2} /HEIGHT/{h=$2} END{print w, h}')
# A point of the 1080 x 1920 layout, clicked in the window (which keeps the layout's shape here).
click() {
  xdotool mousemove --window "$window" $(( $1 * width / 1080 )) $(( $2 * height / 1920 )) click 1
}
