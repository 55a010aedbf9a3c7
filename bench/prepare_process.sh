#!/usr/bin/env bash
# Whole-process time of preparing a 5000 x 5000 photo in tesserin-batch:
# the same run with and without --crop, --cells and the adjustments (and
# cropped to one pixel, which leaves about the decoding alone), in
# turns so that the machine's load affects both alike; each figure is the
# median of the runs, in wall time and in CPU time (user + system). The
# difference is what the preparation costs; the target is the whole prepared
# run under 0.3 s.
#
# Usage: bash bench/prepare_process.sh BUILD_DIR [WORK_DIR]
#   RUNS (default 9) runs of each.
set -euo pipefail
build=${1:?usage: prepare_process.sh BUILD_DIR [WORK_DIR]}
batch=$(cd "$build" && pwd)/batch/tesserin-batch
[ -x "$batch" ] || { echo "no $batch: build the tesserin-batch target first" >&2; exit 1; }
convert=$(command -v convert-im6.q16 || command -v convert) || { echo "ImageMagick's convert is needed" >&2; exit 1; }
runs=${RUNS:-9}
work=${2:-$(mktemp -d "$build/prepare-process.XXXXXX")}
mkdir -p "$work"
trap 'rm -rf "$work"/photo.jpg "$work"/t.* "$work"/out.*' EXIT

# A photo-like JPEG: a drawing with soft edges, enlarged, with grain.
"$convert" logo: -resize '5000x5000!' -attenuate 0.4 +noise Gaussian -quality 92 "$work/photo.jpg"

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
# timed NAME COMMAND...: appends the wall and CPU milliseconds to t.NAME.wall
# and t.NAME.cpu.
timed() {
  local name=$1; shift
  local start=$EPOCHREALTIME before after
  before=$(awk '{ print $14 + $15 + $16 + $17 }' /proc/$$/stat)
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  after=$(awk '{ print $14 + $15 + $16 + $17 }' /proc/$$/stat)
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }' >>"$work/t.$name.wall"
  awk -v a="$before" -v b="$after" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f\n", (b - a) * 1000 / hz }' >>"$work/t.$name.cpu"
}

prepare=(--crop 4800x4700+100+150 --cells 58x58 --brightness 10 --contrast 25 --saturation 20 --gamma 1.2)
for ((i = 0; i < runs; i++)); do
  timed open "$batch" --quiet --mode 2 --csv "$work/out.open.csv" "$work/photo.jpg"
  timed decode "$batch" --quiet --crop 1x1+0+0 --mode 2 --csv "$work/out.decode.csv" "$work/photo.jpg"
  timed prepared "$batch" --quiet "${prepare[@]}" --mode 2 --csv "$work/out.prepared.csv" "$work/photo.jpg"
done
echo "5000 x 5000 JPEG, medians of $runs runs (wall / CPU):"
printf '  %-58s %8.1f / %8.1f ms\n' \
  "open, CSV of the whole picture" "$(median "$work/t.open.wall")" "$(median "$work/t.open.cpu")" \
  "open, crop to one pixel, CSV (about the decoding alone)" "$(median "$work/t.decode.wall")" "$(median "$work/t.decode.cpu")" \
  "open, crop, 58 x 58 cells, four adjustments, CSV" "$(median "$work/t.prepared.wall")" "$(median "$work/t.prepared.cpu")"
awk -v w="$(median "$work/t.prepared.wall")" 'BEGIN { exit !(w < 300) }' || echo "  TARGET OF 0.3 s MISSED (wall; see the CPU figure on a loaded machine)"
