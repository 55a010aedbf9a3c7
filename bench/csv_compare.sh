#!/usr/bin/env bash
# Whole-process CSV speed and memory of tesserin-batch on a 5000 x 5000
# full-color picture in mode 3, against dd writing the same number of bytes
# to the same folder, and side by side with two tools that also dump every
# pixel as text: ImageMagick (convert IN txt:OUT) and netpbm (pnmtoplainpnm).
#
# Targets: tesserin-batch at least half as fast as dd; its peak memory at
# most the picture's pixels plus 100 MB.
#
# Usage: bash bench/csv_compare.sh BUILD_DIR [WORK_DIR] [SIDE]
#   WORK_DIR (default: a temporary folder in BUILD_DIR) needs about 3 GB free.
#   SKIP_PEERS=1 leaves out the two peer tools (convert alone takes minutes).
set -euo pipefail
build=${1:?usage: csv_compare.sh BUILD_DIR [WORK_DIR] [SIDE]}
batch=$build/batch/tesserin-batch
[ -x "$batch" ] || { echo "no $batch: build the tesserin-batch target first" >&2; exit 1; }
side=${3:-5000}
work=${2:-$(mktemp -d "$build/csv-compare.XXXXXX")}
mkdir -p "$work"
cleanup() { rm -f "$work"/in.bmp "$work"/in.ppm "$work"/out.* "$work"/dd.bin "$work"/time.*; }
trap cleanup EXIT

# Runs a command under /usr/bin/time -v; sets secs and rss_kb.
measure() {
  local log=$1; shift
  sync
  /usr/bin/time -v -o "$log" "$@"
  secs=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s}' "$log")
  rss_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")
}
mbps() { awk -v b="$1" -v s="$2" 'BEGIN { printf "%.0f", (s > 0 ? b / s / 1e6 : 0) }'; }

echo "making a ${side} x ${side} full-color picture in $work"
convert -size "${side}x${side}" xc:gray +noise Random -type TrueColor "BMP3:$work/in.bmp"
pixels_mb=$(awk -v s="$side" 'BEGIN { printf "%.0f", s * s * 3 / 1e6 }')

measure "$work/time.tesserin" "$batch" --mode 3 --csv "$work/out.csv" "$work/in.bmp"
bytes=$(stat -c %s "$work/out.csv")
t_secs=$secs t_rss=$rss_kb
rm -f "$work/out.csv"

# The tool flushes the CSV to the disk before it ends, so dd does too.
measure "$work/time.dd" dd if=/dev/zero of="$work/dd.bin" bs=1M count="$bytes" iflag=count_bytes conv=fsync status=none
d_secs=$secs
rm -f "$work/dd.bin"

peers=1
[ "${SKIP_PEERS:-0}" = 1 ] && peers=0
if ((peers)); then
  measure "$work/time.convert" convert "$work/in.bmp" "txt:$work/out.txt"
  c_secs=$secs c_bytes=$(stat -c %s "$work/out.txt") c_rss=$rss_kb
  rm -f "$work/out.txt"

  bmptoppm "$work/in.bmp" >"$work/in.ppm" 2>/dev/null
  measure "$work/time.pnm" sh -c 'pnmtoplainpnm "$1" >"$2"' sh "$work/in.ppm" "$work/out.pnm"
  p_secs=$secs p_bytes=$(stat -c %s "$work/out.pnm") p_rss=$rss_kb
  rm -f "$work/out.pnm"
fi

printf '\n%-32s %10s %9s %9s %10s\n' tool "bytes" "seconds" "MB/s" "peak MB"
printf '%-32s %10s %9s %9s %10.0f\n' "tesserin-batch --mode 3 --csv" "$bytes" "$t_secs" "$(mbps "$bytes" "$t_secs")" "$(awk -v k="$t_rss" 'BEGIN{print k/1000}')"
printf '%-32s %10s %9s %9s %10s\n' "dd (same bytes)" "$bytes" "$d_secs" "$(mbps "$bytes" "$d_secs")" "-"
((peers)) && printf '%-32s %10s %9s %9s %10.0f\n' "convert IN txt:OUT" "$c_bytes" "$c_secs" "$(mbps "$c_bytes" "$c_secs")" "$(awk -v k="$c_rss" 'BEGIN{print k/1000}')"
((peers)) && printf '%-32s %10s %9s %9s %10.0f\n' "pnmtoplainpnm" "$p_bytes" "$p_secs" "$(mbps "$p_bytes" "$p_secs")" "$(awk -v k="$p_rss" 'BEGIN{print k/1000}')"

speed_ratio=$(awk -v t="$t_secs" -v d="$d_secs" 'BEGIN { printf "%.2f", (t > 0 ? d / t : 0) }')
rss_mb=$(awk -v k="$t_rss" 'BEGIN { printf "%.0f", k / 1000 }')
echo
echo "tesserin speed / dd speed: $speed_ratio (target >= 0.50)"
echo "tesserin peak memory: ${rss_mb} MB; pixels ${pixels_mb} MB + 100 MB = $((pixels_mb + 100)) MB allowed"
((peers)) && echo "time against convert: $(awk -v t="$t_secs" -v c="$c_secs" 'BEGIN { printf "%.2f", c / t }')x faster; against pnmtoplainpnm: $(awk -v t="$t_secs" -v p="$p_secs" 'BEGIN { printf "%.2f", p / t }')x faster"
status=0
awk -v r="$speed_ratio" 'BEGIN { exit !(r >= 0.5) }' || { echo "SPEED TARGET MISSED"; status=1; }
((rss_mb <= pixels_mb + 100)) || { echo "MEMORY TARGET MISSED"; status=1; }
exit $status
