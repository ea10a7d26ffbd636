#!/usr/bin/env bash
# ClickThrough.sh VELKARO: plays the window under a virtual X display, driven by real X events: a
# click on each screen's button from launch to play, with the mouse's head chosen on the panel and
# no key pressed. Passes when the round begins; the trace says what the game did. With SHOTS set to
# a folder, a screenshot of each screen goes there (ImageMagick's import).
source "$(dirname "$0")/WindowRig.sh" "$@"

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
