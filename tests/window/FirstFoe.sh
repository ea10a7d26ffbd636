#!/usr/bin/env bash
# FirstFoe.sh VELKARO mouse|keyboard: from launch into lesson 1 in the window under a virtual X
# display, driven by real X events as a player would: with the mouse's head (clicks through the
# screens, the mouse moved towards the first foe, the right button to cut) or with the keyboard
# alone (the focus keys through the screens, the arrow held towards it, Space to cut). Passes when
# that foe, heard at a quarter turn to one side, dies; the window's trace says what happened.
way=${2:?mouse or keyboard}
source "$(dirname "$0")/WindowRig.sh" "$1"
[ "$way" = mouse ] || [ "$way" = keyboard ] || fail "mouse or keyboard, not $way"

key() { xdotool key --window "$window" "$@"; }
cut() { if [ "$way" = mouse ]; then xdotool click 3; else key space; fi; }
# Each screen is answered once it has opened and said what it is.
opened() { await '"menu":"'"$1"'"' '"op":"open"'; sleep 0.5; }

if [ "$way" = mouse ]; then
  click 540 1044                                 # Play
  await '"panel","op":"show"'
  click 540 730                                  # the panel's first row, the mouse's head
  opened ModeSelectUI
  click 540 855                                  # New Game
  opened RulesUI
  click 540 1580                                 # Continue
  opened CalibrationUI
  click 540 1580                                 # Calibrate
else
  sleep 0.5
  key Return                                     # Play, the focus's first button
  await '"panel","op":"show"'
  key 1                                          # the mouse's head: keys turn it too
  opened ModeSelectUI
  key Tab                                        # from Adventure to New Game
  await '"text":"New Game, button'
  key Return
  opened RulesUI
  key Return                                     # Continue
  opened CalibrationUI
  key Return                                     # Calibrate
fi
await '"Calibration Complete"'
cut                                              # the sword drawn
opened ContinueUI
if [ "$way" = mouse ]; then click 540 960; else key Return; fi
opened GameTipUI
cut                                              # the lesson's first strike
await '"ev":"spawn","object":"Harpy'
spawn=$(grep -F '"ev":"spawn","object":"Harpy' "$trace" | head -1)
case "$spawn" in
  *'"pos":[-'*) side=left; pixels=-450 ;;
  *) side=right; pixels=450 ;;
esac
# A quarter turn: 450 pixels at the mouse's 0.2 degrees a pixel, or the arrow held a second at 90
# degrees a second.
if [ "$way" = mouse ]; then
  xdotool mousemove_relative -- "$pixels" 0
else
  [ "$side" = left ] && arrow=Left || arrow=Right
  xdotool keydown --window "$window" "$arrow" sleep 1 keyup --window "$window" "$arrow"
fi
# Nudges the head by about ten degrees times $1 (negative to the left), as a player who hears the
# foe a little off would: 50 pixels, or the arrow held a ninth of a second, a step.
nudge() {
  local steps=$1 n
  for n in $(seq ${steps#-}); do
    if [ "$way" = mouse ]; then
      xdotool mousemove_relative -- $(( steps < 0 ? -50 : 50 )) 0
    else
      [ "$steps" -lt 0 ] && a=Left || a=Right
      xdotool keydown --window "$window" "$a" sleep 0.11 keyup --window "$window" "$a"
    fi
  done
}
# It walks in for ten seconds and stands in reach: a cut every half second until one lands. A slow
# machine's stall can cut a held key's turn short: after fifteen seconds the player looks about,
# a little either way, further each time.
offset=0
for i in $(seq 80); do
  seen '"Dealing damage to: Harpy' && break
  if [ "$i" -gt 30 ] && [ $(( i % 4 )) -eq 0 ]; then
    step=$(( (i - 28) / 8 ))
    [ $(( (i / 4) % 2 )) -eq 0 ] && target=$step || target=$(( -step ))
    nudge $(( target - offset ))
    offset=$target
  fi
  cut
  sleep 0.5
done
await '"ev":"destroy","object":"Harpy'
# Its death cry is in the trace as a headless run writes it: what a player heard, where.
await '"ev":"audio","op":"play","object":"Harpy' '"clip":"HarpyDeath","pos":['
echo "FirstFoe: the first foe, on the $side, dies to the $way"
