#!/usr/bin/env bash
# Pictures of every screen for a person to look at: the layout check (test_layout) runs on each
# desktop size in each language asked for, keeping a picture of every screen it checks (the main
# menu, world map, play mode, huddle, options and shop tabs, equipment, troops and squad, each
# step of the troops' and the credits' rows, the pop-ups, the loading screen, the HUD at its
# moments, the pause screen, the victory and failure steps, the multiplayer result and the three
# dialogue boxes), as the game's full-screen window shows it on that desktop. The pictures of one
# desktop and language go onto a few contact sheets:
#
#   OUT/sheet-<desktop>-<language>-<n>.png      (and every picture in OUT/shots/<desktop>-<language>/)
#
#   scripts/contact-sheets.sh [--build DIR] [--out DIR] [--sizes "1280x1024 1920x1080 2560x1080"]
#                             [--languages "en de"]
#
# --build: the build folder holding tests/test_layout (default: build). --out: where the sheets go
# (default: contact-sheets). The layout faults the check finds are printed, not fatal: the
# pictures are the point. Needs ImageMagick's montage (scripts/install-deps.sh --contact-sheets
# installs it). Exits 2 on bad usage or a missing program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=build
out=contact-sheets
sizes="1280x1024 1920x1080 2560x1080"
languages="en de"
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --sizes) sizes=$2; shift 2 ;;
    --languages) languages=$2; shift 2 ;;
    -h|--help) sed -n '2,19p' "$0"; exit 0 ;;
    *) echo "contact-sheets: unknown option $1" >&2; exit 2 ;;
  esac
done
case "$build" in /*) ;; *) build="$root/$build" ;; esac
program="$build/tests/test_layout"
if [ ! -x "$program" ]; then
  echo "contact-sheets: no layout check at $program (build it first)" >&2
  exit 2
fi
if ! command -v montage >/dev/null 2>&1; then
  echo "contact-sheets: ImageMagick's montage is missing (bash scripts/install-deps.sh --contact-sheets)" >&2
  exit 2
fi
for size in $sizes; do
  case "$size" in [0-9]*x[0-9]*) ;; *) echo "contact-sheets: bad size $size" >&2; exit 2 ;; esac
done
mkdir -p "$out/shots"
out=$(cd "$out" && pwd)
shots="$build/screenshots"
mkdir -p "$shots"

# The captions' font: a file of the DejaVu fonts the build installs, else ImageMagick's choice.
font=()
for file in /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/TTF/DejaVuSans.ttf; do
  if [ -f "$file" ]; then font=(-font "$file"); break; fi
done
# How many pictures a sheet takes (columns x rows).
columns=4
rows=4
per_sheet=$((columns * rows))
for size in $sizes; do
  rm -f "$shots"/layout_*"_${size}_"*.png
  echo "contact-sheets: $size"
  # The check's faults go to the log; its exit status says only that it found some.
  ( cd "$build" && KELVOS_LAYOUT_SIZE="$size" KELVOS_LAYOUT_SHOTS=1 \
      KELVOS_LAYOUT_LANGUAGES="$(echo "$languages" | tr ' ' ',')" \
      SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$program" > "$out/shots/log-$size.txt" 2>&1 ) ||
    echo "contact-sheets: the layout check found faults at $size (see $out/shots/log-$size.txt)"
  for language in $languages; do
    # Every screen once: of the world map's bubbles the first, of a screen's moments each.
    mapfile -t pictures < <(ls "$shots"/layout_*"_${size}_${language}.png" 2>/dev/null |
      grep -v -E 'world_map_bubble_([2-9]|[1-9][0-9])_' | sort -V)
    if [ ${#pictures[@]} -eq 0 ]; then
      echo "contact-sheets: no pictures at $size in $language" >&2
      continue
    fi
    # Each picture under the screen's name alone, which the sheet prints beneath it.
    folder="$out/shots/$size-$language"
    rm -rf "$folder"
    mkdir -p "$folder"
    named=()
    for picture in "${pictures[@]}"; do
      name=$(basename "$picture" .png)
      name=${name#layout_}
      name=${name%_"${size}"_"${language}"}
      cp "$picture" "$folder/$name.png"
      named+=("$folder/$name.png")
    done
    pictures=("${named[@]}")
    rm -f "$out"/sheet-"$size"-"$language"-*.png
    sheet=1
    for ((first = 0; first < ${#pictures[@]}; first += per_sheet)); do
      montage "${pictures[@]:first:per_sheet}" -set label '%t' "${font[@]}" -pointsize 22 -tile "${columns}x${rows}" \
        -geometry 640x+6+6 -background '#202020' -fill white \
        "$out/sheet-$size-$language-$sheet.png"
      sheet=$((sheet + 1))
    done
    echo "contact-sheets: $((sheet - 1)) sheets of ${#pictures[@]} screens at $size in $language"
  done
done
echo "contact-sheets: written to $out"
