#!/usr/bin/env bash
# Runs the picture reader fuzzer for a bounded time, starting from a few tiny
# BMP, JPEG and PNG files made here. Exits non-zero when the fuzzer finds a crash;
# the input that caused it is kept in <build>/fuzz-artifacts.
# Usage: run.sh <fuzz build folder> [seconds]
set -euo pipefail
build=${1:?usage: run.sh <fuzz build folder> [seconds]}
seconds=${2:-60}

fuzzer=$(find "$build" -name picture_reader_fuzzer -type f -perm -u+x | head -n 1)
if [ -z "$fuzzer" ]; then
  echo "picture_reader_fuzzer not found under $build" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
corpus=$work/corpus
mkdir -p "$corpus"

# A 7 x 5 color picture and a 9 x 4 gray one, as plain PNM.
{
  printf 'P6\n7 5\n255\n'
  for ((i = 0; i < 35; i++)); do printf "\\$(printf %03o $((i * 7 % 256)))\\$(printf %03o $((255 - i * 5)))\\$(printf %03o $((i * 37 % 256)))"; done
} >"$work/color.ppm"
{
  printf 'P5\n9 4\n255\n'
  for ((i = 0; i < 36; i++)); do printf "\\$(printf %03o $((i * 7 % 256)))"; done
} >"$work/gray.pgm"

if command -v cjpeg >/dev/null; then
  cjpeg "$work/color.ppm" >"$corpus/baseline.jpg"
  cjpeg -progressive "$work/color.ppm" >"$corpus/progressive.jpg"
  cjpeg -sample 1x1 -restart 1 "$work/color.ppm" >"$corpus/restart.jpg"
  cjpeg -grayscale "$work/gray.pgm" >"$corpus/gray.jpg"
fi
if command -v ppmtobmp >/dev/null; then
  ppmtobmp "$work/color.ppm" >"$corpus/color24.bmp" 2>/dev/null
  ppmtobmp -bpp 8 "$work/color.ppm" >"$corpus/palette8.bmp" 2>/dev/null
  ppmtobmp -bpp 4 "$work/gray.pgm" >"$corpus/palette4.bmp" 2>/dev/null || true
  ppmtobmp -os2 "$work/color.ppm" >"$corpus/os2.bmp" 2>/dev/null
fi
if command -v convert >/dev/null; then
  convert "$work/color.ppm" -compress RLE "BMP3:$corpus/rle8.bmp" 2>/dev/null || true
  convert "$work/color.ppm" -define bmp:format=bmp4 "BMP:$corpus/v4.bmp" 2>/dev/null || true
  # PNG: 8-bit RGB, 16-bit RGBA, palette with transparency, 1-bit gray, interlaced.
  convert "$work/color.ppm" "PNG24:$corpus/rgb8.png" 2>/dev/null || true
  convert "$work/color.ppm" -alpha set -channel A -fx 0.5 "PNG64:$corpus/rgba16.png" 2>/dev/null || true
  convert "$work/color.ppm" -transparent black "PNG8:$corpus/palette.png" 2>/dev/null || true
  convert "$work/gray.pgm" -monochrome "$corpus/gray1.png" 2>/dev/null || true
  convert "$work/color.ppm" -interlace PNG "$corpus/interlaced.png" 2>/dev/null || true
fi
echo "seed corpus: $(ls "$corpus" | tr '\n' ' ')"

artifacts=$build/fuzz-artifacts
mkdir -p "$artifacts"
status=0
"$fuzzer" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" || status=$?
if [ "$status" -ne 0 ]; then
  echo "picture_reader_fuzzer failed (exit $status); see $artifacts" >&2
fi
exit "$status"
