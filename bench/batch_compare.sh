#!/usr/bin/env bash
# Whole-process timings of tesserin-batch side by side with other programs,
# run in turns so that the machine's load affects all of them alike; each
# figure is the median of the runs.
#
#   1. Start-up: a 16 x 16 JPEG to CSV, against the smallest Qt program
#      (qtpaths --version, the floor for any program that loads Qt) and
#      ImageMagick writing the same picture as text (convert IN txt:OUT).
#      Targets: at most 2 x qtpaths, faster than convert.
#   2. Many pictures: 1000 small JPEGs to CSV in one call, against convert
#      run once per picture in a shell loop. Reports the factor.
#   3. One big CSV: --mode 3 --csv of a 5000 x 5000 picture, against dd
#      writing the same number of bytes to the same folder. Target: at least
#      0.7 of dd's speed.
#
# Usage: bash bench/batch_compare.sh BUILD_DIR [WORK_DIR]
#   WORK_DIR (default: a temporary folder in BUILD_DIR) needs about 2 GB free.
#   RUNS (default 41) start-up runs per program; BIG_RUNS (default 3) runs of
#   the big CSV.
set -euo pipefail
build=${1:?usage: batch_compare.sh BUILD_DIR [WORK_DIR]}
batch=$(cd "$build" && pwd)/batch/tesserin-batch
[ -x "$batch" ] || { echo "no $batch: build the tesserin-batch target first" >&2; exit 1; }
qtpaths=/usr/lib/qt6/bin/qtpaths
# The real ImageMagick, not a wrapper script in front of it.
convert=$(command -v convert-im6.q16 || command -v convert)
for tool in "$qtpaths" "$convert" dd; do
  command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done
runs=${RUNS:-41}
big_runs=${BIG_RUNS:-3}
work=${2:-$(mktemp -d "$build/batch-compare.XXXXXX")}
mkdir -p "$work"
trap 'rm -rf "$work"/small.jpg "$work"/many "$work"/out* "$work"/big.bmp "$work"/dd.bin' EXIT

# median FILE: the median of the numbers in FILE, one a line.
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
# timed FILE COMMAND...: runs the command, appends its wall time in ms to FILE.
timed() {
  local log=$1; shift
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f\n", (b - a) * 1000 }' >>"$log"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
status=0

# --- 1. start-up ----------------------------------------------------------
"$convert" -size 16x16 gradient:red-blue -quality 90 "$work/small.jpg"
rm -f "$work"/t.*
for ((i = 0; i < runs; i++)); do
  timed "$work/t.batch" "$batch" --csv "$work/out.csv" "$work/small.jpg"
  timed "$work/t.qtpaths" "$qtpaths" --version
  timed "$work/t.convert" "$convert" "$work/small.jpg" "txt:$work/out.txt"
done
b=$(median "$work/t.batch") q=$(median "$work/t.qtpaths") c=$(median "$work/t.convert")
echo "start-up, 16 x 16 JPEG, medians of $runs runs:"
printf '  %-40s %8.1f ms\n' "tesserin-batch --csv" "$b" "qtpaths --version" "$q" "convert IN txt:OUT" "$c"
echo "  tesserin-batch / qtpaths: $(ratio "$b" "$q") (target <= 2.00)"
echo "  tesserin-batch / convert: $(ratio "$b" "$c") (target < 1.00)"
awk -v b="$b" -v q="$q" 'BEGIN { exit !(b <= 2 * q) }' || { echo "  START-UP TARGET AGAINST QTPATHS MISSED"; status=1; }
awk -v b="$b" -v c="$c" 'BEGIN { exit !(b < c) }' || { echo "  START-UP TARGET AGAINST CONVERT MISSED"; status=1; }

# --- 2. many pictures -----------------------------------------------------
mkdir -p "$work/many" "$work/out-many"
for ((i = 0; i < 1000; i++)); do cp "$work/small.jpg" "$work/many/p$i.jpg"; done
rm -f "$work"/t.*
for ((i = 0; i < 3; i++)); do
  timed "$work/t.many" "$batch" --csv "$work/out-many/{name}.csv" "$work"/many/*.jpg
done
# One loop of convert is enough: it takes 1000 times the start-up above.
timed "$work/t.loop" bash -c 'for f in "$2"/many/*.jpg; do "$1" "$f" "txt:$2/out-many/x.txt"; done' _ "$convert" "$work"
m=$(median "$work/t.many") l=$(median "$work/t.loop")
echo "1000 pictures of 16 x 16:"
printf '  %-40s %8.1f ms\n' "tesserin-batch, one call" "$m" "convert once per picture" "$l"
echo "  factor: tesserin-batch is $(ratio "$l" "$m") x faster"

# --- 3. one big CSV -------------------------------------------------------
"$convert" -size 5000x5000 xc:gray +noise Random -type TrueColor "BMP3:$work/big.bmp"
rm -f "$work"/t.*
for ((i = 0; i < big_runs; i++)); do
  rm -f "$work/out-big.csv"
  sync
  timed "$work/t.big" "$batch" --mode 3 --csv "$work/out-big.csv" "$work/big.bmp"
  bytes=$(stat -c %s "$work/out-big.csv")
  rm -f "$work/out-big.csv" "$work/dd.bin"
  sync
  # The tool flushes what it saves to the disk before it ends (a power cut
  # leaves the old file or the new one), so dd is asked to do the same.
  timed "$work/t.dd" dd if=/dev/zero of="$work/dd.bin" bs=1M count="$bytes" iflag=count_bytes conv=fsync status=none
  rm -f "$work/dd.bin"
done
t=$(median "$work/t.big") d=$(median "$work/t.dd")
echo "--mode 3 --csv of 5000 x 5000 ($bytes bytes), medians of $big_runs runs:"
printf '  %-40s %8.0f ms %6.0f MB/s\n' "tesserin-batch" "$t" "$(awk -v b="$bytes" -v t="$t" 'BEGIN { print b / t / 1000 }')" \
  "dd, the same bytes" "$d" "$(awk -v b="$bytes" -v t="$d" 'BEGIN { print b / t / 1000 }')"
echo "  tesserin speed / dd speed: $(ratio "$d" "$t") (target >= 0.70)"
awk -v t="$t" -v d="$d" 'BEGIN { exit !(d / t >= 0.7) }' || { echo "  BIG CSV TARGET MISSED"; status=1; }
exit $status
