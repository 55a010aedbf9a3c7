#!/usr/bin/env bash
# Opening a big JPEG, side by side with libjpeg's own djpeg: makes a
# photo-like 5000 x 5000 JPEG (4:2:0, quality 90), decodes it with
# `djpeg -dct float` (output thrown away) and with our reader (picture kept
# in memory, as opening it does), and prints the best of several runs of
# each, in wall time and in CPU time, with our time as a multiple of djpeg's.
# The target is a ratio of at most 1.2. CPU time is the steadier figure on a
# shared machine.
# Usage: jpeg_compare.sh <build folder> [runs]
set -euo pipefail
build=${1:?usage: jpeg_compare.sh <build folder> [runs]}
runs=${2:-5}

bench=$(find "$build" -name picturefile_bench -type f -perm -u+x | head -n 1)
[ -n "$bench" ] || { echo "picturefile_bench not found under $build" >&2; exit 2; }
for tool in djpeg cjpeg convert; do
  command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jpeg=$work/big.jpg
echo "making a 5000 x 5000 JPEG..."
convert -seed 7 -size 1250x1250 plasma:fractal -resize '5000x5000!' -seed 3 -attenuate 0.15 +noise Gaussian ppm:- \
  | cjpeg -quality 90 >"$jpeg"
echo "file: $(stat -c %s "$jpeg") bytes"

# djpeg: wall, user and system seconds of the whole process.
TIMEFORMAT='%3R %3U %3S'
djpeg_wall=
djpeg_cpu=
for ((i = 0; i < runs; i++)); do
  t=$({ time djpeg -dct float -outfile /dev/null "$jpeg"; } 2>&1)
  read -r wall user sys <<<"$t"
  cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.3f", u + s }')
  djpeg_wall=$(awk -v a="$djpeg_wall" -v b="$wall" 'BEGIN { print (a == "" || b < a) ? b : a }')
  djpeg_cpu=$(awk -v a="$djpeg_cpu" -v b="$cpu" 'BEGIN { print (a == "" || b < a) ? b : a }')
done

# Ours: the reader alone, inside the benchmark program (real and CPU time of
# each repetition, in milliseconds).
csv=$(TESSERIN_BENCH_JPEG=$jpeg "$bench" --benchmark_filter='^BM_ReadJpegFile$' \
  --benchmark_repetitions="$runs" --benchmark_min_time=0.01 --benchmark_format=csv 2>/dev/null)
read -r ours_wall ours_cpu < <(echo "$csv" | awk -F, '
  $1 ~ /^"BM_ReadJpegFile/ && $1 !~ /_(mean|median|stddev|cv)"$/ {
    unit = $5; gsub(/"/, "", unit); f = (unit == "ms") ? 0.001 : (unit == "us") ? 1e-6 : (unit == "ns") ? 1e-9 : 1
    w = $3 * f; c = $4 * f
    if (n == 0 || w < mw) mw = w
    if (n == 0 || c < mc) mc = c
    n++
  }
  END { if (n == 0) exit 1; printf "%.3f %.3f\n", mw, mc }')

awk -v dw="$djpeg_wall" -v dc="$djpeg_cpu" -v ow="$ours_wall" -v oc="$ours_cpu" -v runs="$runs" 'BEGIN {
  printf "best of %d runs      wall (s)   CPU (s)\n", runs
  printf "djpeg -dct float     %8.3f  %8.3f\n", dw, dc
  printf "tesserin readPicture %8.3f  %8.3f\n", ow, oc
  printf "ratio                %8.2f  %8.2f   (target <= 1.20)\n", ow / dw, oc / dc
}'
