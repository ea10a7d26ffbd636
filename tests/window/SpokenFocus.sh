#!/usr/bin/env bash
# SpokenFocus.sh VELKARO: plays the window under a virtual X display with the built-in voice and
# --audio-out, presses focus keys on the start screen as real X events, each once the mix has
# fallen silent, and checks in the recording that words are heard within half a second of each.
set -euo pipefail
game=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/VirtualDisplay.sh"
# No speech server: the built-in voice speaks.
export SPEECHD_ADDRESS="unix_socket:$scratch/no-server.sock"

trace="$scratch/trace.jsonl"
mix="$scratch/mix.wav"
now() { date +%s.%N; }
# Standard error, each line with when it came, to line the recording's start up with the keys.
"$game" --prefs "$scratch/prefs.json" --trace "$trace" --max-time 90 --audio-out "$mix" >"$scratch/game.out" \
  2> >(while IFS= read -r line; do echo "$(now) $line"; done >"$scratch/game.log") &
gamepid=$!
pids+=($gamepid)

fail() {
  echo "SpokenFocus: $*"
  echo "--- game"; tail -n 15 "$scratch/game.log"
  exit 1
}
for _ in $(seq 300); do grep -qF '"menu":"StartUI"' "$trace" 2>/dev/null && break; sleep 0.1; done
grep -qF '"menu":"StartUI"' "$trace" || fail "the start screen never opened"
window=$(xdotool search --sync --name '^Velkaro$' | head -1)
xdotool windowfocus --sync "$window"

keys=(Tab Tab Down shift+Tab Up)
: >"$scratch/keys"
for key in "${keys[@]}"; do
  python3 "$here/mix_check.py" wait-quiet "$mix" 0.4 30 || fail "the mix never fell silent before $key"
  echo "$(now) $key" >>"$scratch/keys"
  xdotool key --window "$window" "$key"
  # The file may trail the speaker under load: the answer is let reach it before silence is looked for.
  sleep 1
done
python3 "$here/mix_check.py" wait-quiet "$mix" 0.4 30 || fail "the mix never fell silent after the last key"
# Closed as a window is, so the recording is finished.
kill -TERM "$gamepid"
wait "$gamepid" || true

start=$(awk '/recording the mix to/ {print $1; exit}' "$scratch/game.log")
[ -n "$start" ] || fail "the game never said it was recording"
python3 "$here/mix_check.py" heard-after "$mix" "$start" "$scratch/keys" 0.5 || fail "a key was not answered in time"
