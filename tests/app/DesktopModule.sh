#!/usr/bin/env bash
# DesktopModule.sh GAME OTHER: the game copied alone into a folder of its own, without its desktop
# module, beside a damaged one, one of another build (OTHER) and its own: a headless run needs none
# and loads none, and a run that asks for the window or a recording says which module it lacks,
# and why.
set -u
game=$1
other=$2
module=$(dirname "$game")/velkaro-desktop.so
# Without a scratch folder the copies below would land at the root.
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/games"
cp "$game" "$scratch/games/velkaro"
lone="$scratch/games/velkaro"
failed=0
# expect STATUS TEXT -- ARGS...: the copy exits with STATUS and says TEXT on standard error.
expect() {
  local status=$1 text=$2
  shift 3
  local out got
  out=$(cd "$scratch" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 "$lone" "$@" 2>&1 >/dev/null)
  got=$?
  if [ "$got" -ne "$status" ] || ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL: velkaro $* exited $got (expected $status) saying: $out (expected: $text)"
    failed=1
  fi
}

# Without it: headless plays, without loading the libraries it would bring.
expect 0 "" -- --headless --max-time 1
loaded=$(cd "$scratch" && LD_DEBUG=files "$lone" --headless --max-time 0.5 2>&1 | grep -E 'velkaro-desktop|SDL|openal|flite|speechd|libssl' | head -3)
[ -z "$loaded" ] || { echo "FAIL: a headless run loaded: $loaded"; failed=1; }
expect 3 "no window can open: velkaro-desktop.so is not installed: the game looked for it in $scratch/games" -- --max-time 1
expect 2 "--audio-out: cannot record to 'mix.wav': velkaro-desktop.so is not installed" -- --headless --audio-out mix.wav --max-time 1

# Damaged, it is named with what is wrong.
printf 'not a module' >"$scratch/games/velkaro-desktop.so"
expect 3 "no window can open: the desktop module cannot be loaded: $scratch/games/velkaro-desktop.so:" -- --max-time 1
expect 2 "the desktop module cannot be loaded: $scratch/games/velkaro-desktop.so:" -- --headless --audio-out mix.wav --max-time 1

# A library that is no module of the game's, and a module of another build.
cp "$(ldd "$game" | awk '/libm\.so/ {print $3}')" "$scratch/games/velkaro-desktop.so"
expect 3 "$scratch/games/velkaro-desktop.so has no VelkaroDesktopBackends: it is not the game's desktop module" -- --max-time 1
cp "$other" "$scratch/games/velkaro-desktop.so"
expect 2 "$scratch/games/velkaro-desktop.so is of another build of the game (0.1, this game is" -- --headless --audio-out mix.wav --max-time 1

# Its own, beside it: the recording is made.
cp "$module" "$scratch/games/velkaro-desktop.so"
expect 0 "" -- --headless --audio-out mix.wav --max-time 1
[ -s "$scratch/mix.wav" ] || { echo "FAIL: no recording with the module beside the game"; failed=1; }
exit $failed
