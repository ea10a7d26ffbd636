#!/usr/bin/env bash
# ClickThrough.sh VELKARO: plays the window under a virtual X display, driven by real X events: a
# click on each screen's button from launch to play, with the mouse's head chosen on the panel and
# no key pressed. Passes when the round begins; the trace says what the game did. With SHOTS set to
# a folder, a screenshot of each screen goes there (ImageMagick's import).
set -euo pipefail
game=$1
scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# A display of its own, whichever number is free.
exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$scratch/display")"
export SDL_AUDIODRIVER=dummy

trace="$scratch/trace.jsonl"
("$game" --prefs "$scratch/prefs.json" --trace "$trace" --max-time 120; echo "exit status $?") >"$scratch/game.log" 2>&1 &
pids+=($!)

fail() {
  echo "ClickThrough: $*"
  echo "--- trace (last lines)"; tail -n 15 "$trace" 2>/dev/null || true
  echo "--- game"; tail -n 15 "$scratch/game.log"
  exit 1
}
shot() { if [ -n "${SHOTS:-}" ]; then sleep 0.5; import -window root "$SHOTS/$1.png"; fi; }
# Waits for a trace line holding each of the fragments given.
await() {
  for _ in $(seq 600); do
    if grep -F "$1" "$trace" 2>/dev/null | grep -qF "${2:-}"; then return 0; fi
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

shot start
click 540 1044                                   # Play
await '"panel","op":"show"'
shot panel
click 540 730                                    # the panel's first row, the mouse's head, of two or three
await '"menu":"ModeSelectUI"' '"op":"open"'
shot modeselect
click 540 855                                    # New Game
await '"menu":"RulesUI"' '"op":"open"'
shot rules
click 540 1580                                   # Continue
await '"menu":"CalibrationUI"' '"op":"open"'
shot calibration
click 540 1580                                   # Calibrate
await '"Calibration Complete"'
shot calibrated
xdotool click 3                                  # the right button: a cut draws the sword
await '"menu":"BattleUI"' '"op":"open"'
shot play
echo "ClickThrough: from launch to play by clicks alone"
