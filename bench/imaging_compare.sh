#!/usr/bin/env bash
# Whole-process comparison of the picture operations with ImageMagick and
# netpbm on a 5000 x 5000 photo-like picture (made here with a fixed seed):
# error diffusion to eight colors and to black and white, and nearest stretch
# to double and half size. Prints wall and CPU seconds (best of RUNS), peak
# memory, and the ratios; checks the reduction's peak memory against twice
# the picture's pixel bytes plus 60 MB.
#
#   bench/imaging_compare.sh [TESSERIN_BATCH] [WORKDIR]
#
# TESSERIN_BATCH defaults to $TESSERIN_BATCH, WORKDIR to a fresh temporary
# folder (removed at the end). RUNS (default 3) and SIDE (default 5000) can
# be set in the environment. netpbm's pnmremap -fs needs many minutes on the
# full picture, so it is compared once on the top-left NETPBM_SIDE square
# (default 1000; 0 skips it), against tesserin-batch on the same square.
set -euo pipefail

batch=${1:-${TESSERIN_BATCH:-}}
if [[ -z "$batch" || ! -x "$batch" ]]; then
  echo "usage: $0 PATH-TO-tesserin-batch [WORKDIR]" >&2
  exit 2
fi
runs=${RUNS:-3}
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
for tool in pnmremap bmptopnm ppmtobmp; do
  command -v "$tool" >/dev/null || { echo "needs netpbm ($tool)" >&2; exit 2; }
done

in=$work/in.bmp
if [[ ! -s $in ]]; then
  echo "making a ${side}x${side} photo-like picture (plasma, seed 7)..."
  "$im" -seed 7 -size "${side}x${side}" plasma:fractal -blur 0x2 -type TrueColor "BMP3:$in"
fi
"$im" xc:'#ff0000' xc:'#00ff00' xc:'#0000ff' xc:'#ffffff' xc:'#00ffff' xc:'#ffff00' xc:'#ff00ff' xc:'#000000' \
  +append "$work/pal8.png"
"$im" xc:'#000000' xc:'#ffffff' +append "$work/pal2.png"
"$im" "$work/pal8.png" "$work/pal8.ppm"
"$im" "$work/pal2.png" "$work/pal2.ppm"

# measure NAME COMMAND...: best wall, best CPU (user+sys) and the largest
# peak RSS of RUNS runs, into the globals wall, cpu, rss_mb.
measure() {
  local best_wall="" best_cpu="" max_rss=0 log=$work/time.log n=${MEASURE_RUNS:-$runs}
  for ((i = 0; i < n; ++i)); do
    /usr/bin/time -v -o "$log" "$@" >/dev/null 2>"$work/stderr.log" || {
      echo "failed: $*" >&2; cat "$work/stderr.log" >&2; exit 1; }
    local w c r
    w=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, p, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + p[i]; print s}' "$log")
    c=$(awk -F': ' '/User time/ {u = $2} /System time/ {s = $2} END {print u + s}' "$log")
    r=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")
    if [[ -z $best_wall ]] || awk -v a="$w" -v b="$best_wall" 'BEGIN {exit !(a < b)}'; then best_wall=$w; fi
    if [[ -z $best_cpu ]] || awk -v a="$c" -v b="$best_cpu" 'BEGIN {exit !(a < b)}'; then best_cpu=$c; fi
    ((r > max_rss)) && max_rss=$r
  done
  wall=$best_wall
  cpu=$best_cpu
  rss_mb=$((max_rss / 1024))
}

row() { printf '%-44s %8.2f s wall %8.2f s cpu %7d MB\n' "$1" "$wall" "$cpu" "$rss_mb"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.1f", (b > 0 ? a / b : 0)}'; }

echo "picture: ${side}x${side}, best of $runs runs (load now: $(cut -d' ' -f1-3 /proc/loadavg))"
pixels=$((side * side))
limit_mb=$((2 * 3 * pixels / 1048576 + 60))
status=0

for colors in 8 bw; do
  if [[ $colors == 8 ]]; then pal=pal8; else pal=pal2; fi
  measure "$batch" "$in" --reduce diffusion --colors "$colors" --save "$work/out-t.bmp"
  t_wall=$wall t_cpu=$cpu t_rss=$rss_mb
  row "tesserin-batch diffusion $colors"
  measure "$im" "$in" -dither FloydSteinberg -remap "$work/$pal.png" "BMP3:$work/out-im.bmp"
  im_wall=$wall im_cpu=$cpu
  row "ImageMagick -dither FloydSteinberg -remap"
  # pnmremap takes minutes on this size: one run is enough to compare.
  echo "  ratio vs ImageMagick: $(ratio "$im_wall" "$t_wall")x wall, $(ratio "$im_cpu" "$t_cpu")x cpu (target 8x)"
  if ((t_rss > limit_mb)); then
    echo "  peak memory ${t_rss} MB is above ${limit_mb} MB (2 x pixel bytes + 60 MB)"; status=1
  else
    echo "  peak memory ${t_rss} MB within ${limit_mb} MB (2 x pixel bytes + 60 MB)"
  fi
done

nside=${NETPBM_SIDE:-1000}
if ((nside > 0)); then
  crop=$work/crop.bmp
  "$im" "$in" -crop "${nside}x${nside}+0+0" +repage -type TrueColor "BMP3:$crop"
  for colors in 8 bw; do
    if [[ $colors == 8 ]]; then pal=pal8; else pal=pal2; fi
    measure "$batch" "$crop" --reduce diffusion --colors "$colors" --save "$work/out-t.bmp"
    t_wall=$wall t_cpu=$cpu
    row "tesserin-batch diffusion $colors (${nside}x${nside})"
    MEASURE_RUNS=1 measure bash -c "bmptopnm '$crop' | pnmremap -fs -mapfile='$work/$pal.ppm' | ppmtobmp > '$work/out-n.bmp'"
    row "netpbm bmptopnm | pnmremap -fs | ppmtobmp"
    echo "  ratio vs netpbm: $(ratio "$wall" "$t_wall")x wall, $(ratio "$cpu" "$t_cpu")x cpu (target > 1x)"
  done
fi

for target in $((2 * side)) $((side / 2)); do
  measure "$batch" "$in" --stretch "${target}x${target}" --save "$work/out-t.bmp"
  t_wall=$wall t_cpu=$cpu
  row "tesserin-batch --stretch ${target}x${target}"
  measure "$im" "$in" -sample "${target}x${target}!" "BMP3:$work/out-im.bmp"
  im_wall=$wall im_cpu=$cpu
  row "ImageMagick -sample ${target}x${target}"
  echo "  ratio vs ImageMagick: $(ratio "$im_wall" "$t_wall")x wall, $(ratio "$im_cpu" "$t_cpu")x cpu (target > 1x)"
done
exit $status
