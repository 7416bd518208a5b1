#!/usr/bin/env bash
# Plays the whole solo campaign as a new player would: kelvos_driver --campaign clicks from the
# splash through the main menu's Play to the world map and starts each mission from its bubble,
# the autoplay plays it, and the hand goes back to the map, until the last mission of the road is
# won (headless, on the driver's fake clock, from a profile of its own). Prints one row per
# mission attempt:
#
#   mission  won  turns  stars  frames
#
# "frames" counts from the click on the bubble to the verdict; a lost attempt is retried and has a
# row of its own. Exits 1 when the road was not played to its end (a road where nothing ends for
# 150,000 frames, a mission or a screen, is given up: "campaign: stuck" in the log), 2 on bad usage
# or a missing driver.
#
#   scripts/play-campaign.sh [--build DIR] [--seed N] [--size WxH] [--missions N] [--keep DIR] [--read]
#
# --build: the build folder holding tests/driver/kelvos_driver (default: build). --seed: the seed
# of the game's random numbers (default 1). --size: the window (default 960x600). --missions: only
# the first N missions of the road (default: all). --keep: a folder that keeps the log, the profile
# and the map after each win (map-K.png, K the missions won). --read: every dialogue is read at a
# person's pace, page by page, and each page kept as a picture in the --keep folder
# (dialogue-<dialogue>-<step>-<page>.png): what a new player is taught, to be looked at.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=build
seed=1
size=960x600
missions=0
keep=""
reading=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --missions) missions=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    --read) reading=(--read-dialogues 40 --dialogue-shots dialogue); shift ;;
    -h|--help) sed -n '2,22p' "$0"; exit 0 ;;
    *) echo "play-campaign: unknown option $1" >&2; exit 2 ;;
  esac
done
case "$build" in /*) ;; *) build="$root/$build" ;; esac
driver="$build/tests/driver/kelvos_driver"
if [ ! -x "$driver" ]; then
  echo "play-campaign: no driver at $driver (build it first)" >&2
  exit 2
fi
for number in "$seed" "$missions"; do
  case "$number" in ''|*[!0-9]*) echo "play-campaign: bad number $number" >&2; exit 2 ;; esac
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder=${keep:-$work}
mkdir -p "$folder/xdg"
folder=$(cd "$folder" && pwd)
# Every 600th frame drawn (and the maps): the game runs every frame, drawing is most of the time.
status=0
( cd "$folder" && XDG_DATA_HOME="$folder/xdg" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    "$driver" --campaign "$missions" --seed "$seed" --size "$size" --draw-every 600 \
    --campaign-shots "$folder/map" "${reading[@]}" > "$folder/log.txt" 2>&1 ) || status=$?

printf '%-8s %-4s %6s %6s %8s\n' mission won turns stars frames
sed -n 's/^campaign: mission=\([^ ]*\) won=\([^ ]*\) turns=\([^ ]*\) stars=\([^ ]*\) frames=\([^ ]*\)$/\1 \2 \3 \4 \5/p' \
  "$folder/log.txt" | while read -r mission won turns stars frames; do
  printf '%-8s %-4s %6s %6s %8s\n' "$mission" "$won" "$turns" "$stars" "$frames"
done
if [ "$status" -ne 0 ] || ! grep -q '^campaign: done$' "$folder/log.txt"; then
  echo "play-campaign: the road was not played to its end (driver status $status); see $folder/log.txt" >&2
  [ -n "$keep" ] || tail -20 "$folder/log.txt" >&2
  exit 1
fi
grep '^frames drawn' "$folder/log.txt"
