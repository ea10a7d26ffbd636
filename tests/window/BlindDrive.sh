#!/usr/bin/env bash
# BlindDrive.sh VELKARO: a player who cannot see, at the window with the keyboard alone and the
# built-in voice (no speech server), from launch through the connection panel, mode select, the
# rules and the calibration into lesson 1, each key pressed as soon as the player knows what to
# press, often over words being said. Checks in the window's recording of its mix that each key
# is answered within half a second, that every text cutting in is heard, and that no
# announcement is asked for more than twice. The ambience is off so that words start from silence.
set -euo pipefail
game=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/VirtualDisplay.sh"
# No speech server: the built-in voice speaks.
export SPEECHD_ADDRESS="unix_socket:$scratch/no-server.sock"

trace="$scratch/trace.jsonl"
mix="$scratch/mix.wav"
now() { date +%s.%N; }
"$game" --prefs "$scratch/prefs.json" --pref AmbienceVolume=0 --trace "$trace" --max-time 150 --audio-out "$mix" \
  >"$scratch/game.out" 2> >(while IFS= read -r line; do echo "$(now) $line"; done >"$scratch/game.log") &
gamepid=$!
pids+=($gamepid)

fail() {
  echo "BlindDrive: $*"
  echo "--- trace (speech)"; grep -F '"speech"' "$trace" | tail -n 12 || true
  echo "--- game"; tail -n 15 "$scratch/game.log"
  exit 1
}
# Waits for a trace line holding each of the fragments given, written after line $mark.
mark=0
await() {
  for _ in $(seq 600); do
    if tail -n +$((mark + 1)) "$trace" 2>/dev/null | grep -F "$1" | grep -qF "${2:-}"; then return 0; fi
    sleep 0.1
  done
  fail "no trace line with $1 ${2:-}"
}
quiet() { python3 "$here/mix_check.py" wait-quiet "$mix" 0.4 30 || fail "the mix never fell silent"; }
: >"$scratch/keys"
key() {
  mark=$(wc -l <"$trace")
  echo "$(now) $1" >>"$scratch/keys"
  xdotool key --window "$window" "$1"
}

await '"ev":"speech"'
window=$(xdotool search --sync --name '^Velkaro$' | head -1)
xdotool windowfocus --sync "$window"
sleep 1; quiet
key Return                                   # the splash skipped, once its line is said
await '"text":"Play, button'
sleep 1; key Tab                             # over the start screen's words
await '"text":"Quit, button'
quiet; key shift+Tab
await '"text":"Play, button'
quiet; key Return                            # Play
await '"text":"Choose your wearable'
sleep 1; key Tab                             # over the panel's words
await '"text":"1, Virtual head'
quiet; key 1                                 # the mouse's head: the arrows turn it too
await '"text":"Virtual head (mouse) chosen'
await '"text":"Choose a mode'
sleep 1; key Tab                             # from Adventure to New Game
await '"text":"New Game, button'
quiet; key Return
await '"text":"How to play.'
sleep 1; key Return                          # Continue, over the rules
await '"text":"Calibration.'
quiet; key Return                            # Calibrate
await '"text":"Calibration complete'
quiet; key space                             # the sword drawn
await '"text":"Adventure. Lesson 1.'
sleep 1; key h                               # over the level's words
await '"text":"four hearts left'
sleep 2
kill -TERM "$gamepid"
wait "$gamepid" || true

start=$(awk '/recording the mix to/ {print $1; exit}' "$scratch/game.log")
[ -n "$start" ] || fail "the game never said it was recording"
python3 "$here/mix_check.py" answers "$mix" "$start" "$trace" "$scratch/keys" 0.5 || fail "a key or a text was not heard in time"
