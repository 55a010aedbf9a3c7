#!/usr/bin/env bash
# Whole-process comparison of error diffusion to a palette with ImageMagick
# on a 5000 x 5000 photo-like picture (made here with a fixed seed), with
# palettes of 64 and 256 colors spread over the RGB cube (fixed seed), the
# same colors given to both as a .gpl file and as a PPM remap picture.
# The two programs run in turns, RUNS times each; prints wall and CPU
# seconds (best of each), peak memory and the ratios;
# checks the peak memory against twice the picture's pixel bytes plus 80 MB
# and exits non-zero when it is above.
#
#   bench/palette_compare.sh [TESSERIN_BATCH] [WORKDIR]
#
# TESSERIN_BATCH defaults to $TESSERIN_BATCH, WORKDIR to a fresh temporary
# folder (removed at the end). RUNS (default 5) and SIDE (default 5000) can
# be set in the environment.
set -euo pipefail

batch=${1:-${TESSERIN_BATCH:-}}
if [[ -z "$batch" || ! -x "$batch" ]]; then
  echo "usage: $0 PATH-TO-tesserin-batch [WORKDIR]" >&2
  exit 2
fi
runs=${RUNS:-5}
side=${SIDE:-5000}
if [[ -n "${2:-}" ]]; then
  work=$2
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
[[ -x /usr/bin/time ]] || { echo "needs GNU time (Debian package 'time')" >&2; exit 2; }
# ImageMagick's own binary, not a wrapper that might stand in front of it.
im=$(command -v convert-im6.q16 || command -v magick || command -v convert)

in=$work/in.bmp
if [[ ! -s $in ]]; then
  echo "making a ${side}x${side} photo-like picture (plasma, seed 7)..."
  "$im" -seed 7 -size "${side}x${side}" plasma:fractal -blur 0x2 -type TrueColor "BMP3:$in"
fi

# palette N: tiles-N.gpl and tiles-N.ppm (one row of N pixels) with the same colors.
palette() {
  local n=$1
  awk -v n="$n" 'BEGIN {
    srand(n); printf "GIMP Palette\nName: random %d\n", n > "/dev/stderr"
    for (i = 0; i < n; ++i) {
      r = int(rand() * 256); g = int(rand() * 256); b = int(rand() * 256)
      printf "%d %d %d c%d\n", r, g, b, i > "/dev/stderr"
      rgb[i] = r " " g " " b
    }
    printf "P3\n%d 1\n255\n", n
    for (i = 0; i < n; ++i) print rgb[i]
  }' >"$work/tiles-$n.ppm" 2>"$work/tiles-$n.gpl"
}

# run_once LOG COMMAND...: one timed run; sets w (wall s), c (cpu s), r (peak KB).
run_once() {
  local log=$1; shift
  /usr/bin/time -v -o "$log" "$@" >/dev/null 2>"$work/stderr.log" || {
    echo "failed: $*" >&2; cat "$work/stderr.log" >&2; exit 1; }
  w=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, p, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + p[i]; print s}' "$log")
  c=$(awk -F': ' '/User time/ {u = $2} /System time/ {s = $2} END {print u + s}' "$log")
  r=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")
}
smaller() { awk -v a="$1" -v b="$2" 'BEGIN {exit !(b == "" || a < b)}'; }

# measure_pair "ARGS A" "ARGS B": runs A and B in turns, RUNS times each, so
# that the machine's changing speed falls on both alike; the best wall and
# CPU time of each and A's and B's peak memory go into a_*, b_*.
measure_pair() {
  local -n a_cmd=$1 b_cmd=$2
  a_wall="" a_cpu="" a_rss=0 b_wall="" b_cpu="" b_rss=0
  for ((i = 0; i < runs; ++i)); do
    run_once "$work/time-a.log" "${a_cmd[@]}"
    if smaller "$w" "$a_wall"; then a_wall=$w; fi
    if smaller "$c" "$a_cpu"; then a_cpu=$c; fi
    if ((r > a_rss)); then a_rss=$r; fi
    run_once "$work/time-b.log" "${b_cmd[@]}"
    if smaller "$w" "$b_wall"; then b_wall=$w; fi
    if smaller "$c" "$b_cpu"; then b_cpu=$c; fi
    if ((r > b_rss)); then b_rss=$r; fi
  done
}

row() { printf '%-52s %8.2f s wall %8.2f s cpu %7d MB\n' "$1" "$2" "$3" "$(($4 / 1024))"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.1f", (b > 0 ? a / b : 0)}'; }

echo "picture: ${side}x${side}, best of $runs runs each, in turns (load now: $(cut -d' ' -f1-3 /proc/loadavg))"
limit_mb=$((2 * 3 * side * side / 1048576 + 80))
status=0
for n in 64 256; do
  palette "$n"
  tesserin=("$batch" "$in" --palette "$work/tiles-$n.gpl" --reduce diffusion --save "$work/out-t.bmp")
  magick=("$im" "$in" -dither FloydSteinberg -remap "$work/tiles-$n.ppm" "BMP3:$work/out-im.bmp")
  measure_pair tesserin magick
  row "tesserin-batch --palette ($n colors) --reduce diffusion" "$a_wall" "$a_cpu" "$a_rss"
  row "ImageMagick -dither FloydSteinberg -remap ($n colors)" "$b_wall" "$b_cpu" "$b_rss"
  echo "  ratio vs ImageMagick: $(ratio "$b_wall" "$a_wall")x wall, $(ratio "$b_cpu" "$a_cpu")x cpu (target 8x)"
  t_rss=$((a_rss / 1024))
  if ((t_rss > limit_mb)); then
    echo "  peak memory ${t_rss} MB is above ${limit_mb} MB (2 x pixel bytes + 80 MB)"; status=1
  else
    echo "  peak memory ${t_rss} MB within ${limit_mb} MB (2 x pixel bytes + 80 MB)"
  fi
done
exit $status
