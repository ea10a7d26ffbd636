# VirtualDisplay.sh, sourced by the window's rigs: a scratch folder, removed with every process the
# rig starts (add their ids to `pids`), and a virtual X display of its own for the game's window,
# with no sound card and a data folder of its own.
scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# Whichever display number is free.
exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$scratch/display")"
# No sound card: a recording keeps the wall clock's time itself.
export SDL_AUDIODRIVER=dummy
# A phone paired in the user's data folder would put its card on the panel.
export XDG_DATA_HOME="$scratch/data"
