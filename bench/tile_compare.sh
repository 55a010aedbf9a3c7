#!/usr/bin/env bash
# Whole-process speed and memory of the tiles PDF: tesserin-batch --tiles on
# a 5000 x 5000 full-color picture in 4 x 4 tiles, side by side with
# ImageMagick cutting the same picture into the 16 tiles of one lossless
# multi-page TIFF (its security policy forbids writing PDF here).
#
# Targets: peak memory under three times the picture's pixels (3 bytes each)
# plus 100 MB; the PDF holds each tile's own pixels once (16 images of
# 1250 x 1250, none JPEG).
#
# Usage: bash bench/tile_compare.sh BUILD_DIR [WORK_DIR] [SIDE]
#   SKIP_PEERS=1 leaves out ImageMagick.
set -euo pipefail
build=${1:?usage: tile_compare.sh BUILD_DIR [WORK_DIR] [SIDE]}
batch=$build/batch/tesserin-batch
[ -x "$batch" ] || { echo "no $batch: build the tesserin-batch target first" >&2; exit 1; }
side=${3:-5000}
work=${2:-$(mktemp -d "$build/tile-compare.XXXXXX")}
mkdir -p "$work"
made_work=0
[ -z "${2:-}" ] && made_work=1
cleanup() { rm -f "$work"/in.bmp "$work"/out.* "$work"/time.*; ((made_work)) && rmdir "$work" 2>/dev/null || true; }
trap cleanup EXIT

# Runs a command under /usr/bin/time -v; sets secs and rss_kb.
measure() {
  local log=$1; shift
  sync
  /usr/bin/time -v -o "$log" "$@"
  secs=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s}' "$log")
  rss_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")
}

echo "making a ${side} x ${side} full-color picture in $work"
convert -size "${side}x${side}" xc:gray +noise Random -type TrueColor "BMP3:$work/in.bmp"
sheets=16
tile=$((side / 4))

measure "$work/time.tesserin" "$batch" --tiles "$work/out.pdf" --divisions 4x4 "$work/in.bmp"
t_secs=$secs t_rss=$rss_kb t_bytes=$(stat -c %s "$work/out.pdf")
status=0
images=$(pdfimages -list "$work/out.pdf" | tail -n +3)
count=$(printf '%s\n' "$images" | grep -c . || true)
own=$(printf '%s\n' "$images" | awk -v t="$tile" '$4 == t && $5 == t && $9 != "jpeg"' | grep -c . || true)
if [ "$count" != "$sheets" ] || [ "$own" != "$sheets" ]; then
  echo "FAIL: the PDF holds $count images, $own of them a lossless ${tile} x ${tile} tile (want $sheets)" >&2
  status=1
fi
rm -f "$work/out.pdf"

peers=1
[ "${SKIP_PEERS:-0}" = 1 ] && peers=0
if ((peers)); then
  measure "$work/time.convert" convert "$work/in.bmp" -crop 4x4@ +repage -compress Zip "$work/out.im.tif"
  c_secs=$secs c_rss=$rss_kb c_bytes=$(stat -c %s "$work/out.im.tif")
  rm -f "$work/out.im.tif"
fi

limit_mb=$(awk -v s="$side" 'BEGIN { printf "%.0f", 3 * s * s * 3 / 1e6 + 100 }')
row() { printf '%-40s %12s %9s %11s %9.0f\n' "$1" "$2" "$3" "$(awk -v s="$3" -v n="$sheets" 'BEGIN { printf "%.3f", s / n }')" "$(awk -v k="$4" 'BEGIN { print k / 1000 }')"; }
printf '\n%-40s %12s %9s %11s %9s\n' tool "bytes" "seconds" "s/sheet" "peak MB"
row "tesserin-batch --tiles --divisions 4x4" "$t_bytes" "$t_secs" "$t_rss"
((peers)) && row "convert -crop 4x4@ -compress Zip (TIFF)" "$c_bytes" "$c_secs" "$c_rss"
echo "memory target: under $limit_mb MB"
if [ "$t_rss" -gt $((limit_mb * 1000)) ]; then
  echo "FAIL: tesserin-batch peaked at $((t_rss / 1000)) MB" >&2
  status=1
fi
exit $status
