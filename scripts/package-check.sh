#!/usr/bin/env bash
# package-check.sh [BUILD_DIR]: makes the Debian package from a built tree, installs it with dpkg into
# a scratch root, plays a whole game headless from the installed executable (started from
# elsewhere, so that it must find its own content), removes the package with dpkg and checks that
# nothing of it is left, then removes the scratch root.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/${1:-build}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

(cd "$build" && timeout 120 cpack -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/package/velkaro_*.deb)
dpkg-deb --info "$deb" | grep -E '^ (Package|Version|Depends):'
# A root of its own for dpkg: its database starts empty, so the system's packages the game needs
# are not there to see (their check is forced), and the package has no scripts to run.
mkdir -p "$scratch/root/var/lib/dpkg/info" "$scratch/root/var/lib/dpkg/updates" "$scratch/root/var/lib/dpkg/triggers"
touch "$scratch/root/var/lib/dpkg/status" "$scratch/root/var/lib/dpkg/available"
dpkg_root() {
  dpkg --root="$scratch/root" --log=/dev/null --force-depends --force-not-root --force-script-chrootless "$@" \
    >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log"; exit 1; }
}
dpkg_root -i "$deb"

game="$scratch/root/usr/games/velkaro"
module="$scratch/root/usr/lib/games/velkaro/velkaro-desktop.so"
for f in "$game" "$module" "$scratch/root/usr/share/games/velkaro/settings.json" \
         "$scratch/root/usr/share/applications/velkaro.desktop" \
         "$scratch/root/usr/share/icons/hicolor/256x256/apps/velkaro.png" \
         "$scratch/root/usr/share/doc/velkaro/copyright"; do
  [ -e "$f" ] || { echo "package-check: the package lacks ${f#"$scratch/root"}"; exit 1; }
done

# What a distribution takes: its programs without debug information, the whole under 40 MiB.
for f in "$game" "$module"; do
  if readelf -S "$f" | grep -q '\.debug_'; then echo "package-check: ${f#"$scratch/root"} is not stripped"; exit 1; fi
done
installed=$(du -sk "$scratch/root/usr" | cut -f1)
[ "$installed" -lt $((40 * 1024)) ] || { echo "package-check: the package installs ${installed} KiB, more than 40 MiB"; exit 1; }
echo "package-check: installs $((installed / 1024)) MiB"

version=$(sed -n 's/^project(Velkaro VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ "$("$game" --version)" = "velkaro $version" ] || { echo "package-check: --version says $("$game" --version)"; exit 1; }

mkdir "$scratch/elsewhere"
out=$(cd "$scratch/elsewhere" && timeout 60 "$game" --headless --autoplay --prefs "$scratch/prefs.json" 2>&1) ||
  { echo "$out"; exit 1; }
echo "$out" | grep -q '^autoplay: won' || { echo "package-check: $out"; exit 1; }
echo "package-check: the installed game plays from ${game#"$scratch/root"}: $out"

# The window's, the sound's, the voices' and the phone's libraries are the module's alone, which the
# installed game finds where the package put it: a headless run recording its sound loads it.
if readelf -d "$game" | grep -E 'NEEDED.*(SDL|openal|speechd|flite|ssl|qrencode)'; then
  echo "package-check: the game itself links a library of the desktop module"; exit 1
fi
out=$(cd "$scratch/elsewhere" && timeout 60 "$game" --headless --max-time 0.5 --audio-out "$scratch/mix.wav" 2>&1) &&
  [ -s "$scratch/mix.wav" ] || { echo "package-check: the installed game's module did not record: $out"; exit 1; }
rm -f "$scratch/mix.wav"
echo "package-check: the installed game loads its module from ${module#"$scratch/root"}"

# And the content it read was the package's: with a scene of it moved away, the game says so.
scene="$scratch/root/usr/share/games/velkaro/scenes/Splash.json"
mv "$scene" "$scratch/Splash.json"
if out=$(cd "$scratch/elsewhere" && "$game" --headless --autoplay --prefs "$scratch/prefs.json" 2>&1) ||
   ! echo "$out" | grep -q "$scratch/root/usr/share/games/velkaro"; then
  echo "package-check: the installed game did not read its own content: $out"; exit 1
fi
mv "$scratch/Splash.json" "$scene"

# Removed, the package leaves nothing of its own behind.
dpkg_root -r velkaro
left=$(find "$scratch/root" -path "$scratch/root/var/lib/dpkg" -prune -o -type f -print)
[ -z "$left" ] || { echo "package-check: removing the package left:"; echo "$left"; exit 1; }
echo "package-check: installed, played and removed cleanly"
