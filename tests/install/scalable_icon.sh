#!/usr/bin/env bash
# The scalable icon as the desktop's own SVG reader and renderer see it: well-formed XML that
# librsvg draws, at its own size, to within a few pixels of the 256 x 256 PNG icon, which our
# tool paints from the same drawing.
#   scalable_icon.sh ICON_THEME_FOLDER
set -euo pipefail
theme=$1
for tool in xmllint rsvg-convert identify compare; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/test installs it)"; exit 1; }
done
svg=$theme/scalable/apps/zarn.svg
png=$theme/256x256/apps/zarn.png
[ -s "$svg" ] || { echo "FAIL: $svg is missing"; exit 1; }
xmllint --noout "$svg" || { echo "FAIL: $svg is no well-formed XML"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rsvg-convert "$svg" -o "$work/drawn.png" || { echo "FAIL: librsvg cannot draw $svg"; exit 1; }
size=$(identify -format '%wx%h' "$work/drawn.png")
[ "$size" = 256x256 ] || { echo "FAIL: the SVG is $size, not 256x256"; exit 1; }
# Both smooth their edges, each its own way: only a pixel that differs by more than that counts.
different=$(compare -metric AE -fuzz 8% "$work/drawn.png" "$png" null: 2>&1 || true)
if ! [ "${different%%.*}" -le 32 ] 2>/dev/null; then
  echo "FAIL: the SVG drawn by librsvg differs from $png in $different pixels"
  exit 1
fi
echo "scalable icon: drawn as the PNG ($different pixels apart)"
