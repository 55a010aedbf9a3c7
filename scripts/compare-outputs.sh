#!/usr/bin/env bash
# Runs two builds of tesserin-batch on one table of cases and compares every
# output byte for byte: CSV, BMP, JPEG and PNG files, and the chart and tile
# PDFs apart from their creation date. Used to show that a change of the
# code's structure changed no output.
#
#   bash scripts/compare-outputs.sh OLD/tesserin-batch NEW/tesserin-batch
#
# The pictures are made with ImageMagick from its built-in samples and a
# photo-like gradient, at several sizes. Prints one line per case and a
# summary; exits 1 when any output differs or any run's exit status differs.
set -uo pipefail
old=${1:?old tesserin-batch}
new=${2:?new tesserin-batch}
# Qt seeds its hash tables at random, and a PDF with two fonts lists them in
# hash order; a fixed seed makes each run's PDF the same.
export QT_HASH_SEED=0
command -v convert >/dev/null || { echo "compare-outputs.sh: ImageMagick's convert is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pics=$work/pics
mkdir -p "$pics"
convert rose: "$pics/rose.png"
convert rose: "$pics/rose.bmp"
convert logo: -resize 160x120 "$pics/logo.jpg"
convert wizard: -resize 48x64 "$pics/wizard.bmp"
convert -size 16x16 plasma:fractal -seed 7 "$pics/p16.png" 2>/dev/null || convert -size 16x16 gradient:red-blue "$pics/p16.png"
convert -size 480x640 gradient:yellow-navy -swirl 200 "$pics/g480.jpg"
convert -size 300x100 gradient:white-black -rotate 90 -resize 300x100! "$pics/w300.png"
convert -size 5000x5000 plasma:fractal -seed 3 "$pics/big.png" 2>/dev/null || convert -size 5000x5000 gradient:orange-teal "$pics/big.png"

# One case a line: name, then the options; every case also gets its input.
cases=(
  "csv-m0|--csv OUT.csv"
  "csv-m1|--mode 1 --csv OUT.csv"
  "csv-m2|--mode 2 --csv OUT.csv"
  "csv-m3|--mode 3 --csv OUT.csv"
  "csv-8-simple|--colors 8 --csv OUT.csv"
  "csv-8-diff|--reduce diffusion --colors 8 --csv OUT.csv"
  "csv-bw-diff|--reduce diffusion --colors bw --csv OUT.csv"
  "csv-gray|--gray --mode 2 --csv OUT.csv"
  "csv-web16|--palette web16 --csv OUT.csv"
  "csv-web16-utf8|--palette web16 --encoding utf8 --csv OUT.csv"
  "csv-gray16-de|--palette gray16 --metric ciede2000 --reduce diffusion --csv OUT.csv"
  "save-bmp|--colors 8 --save OUT.bmp"
  "save-jpg|--save OUT.jpg"
  "save-png|--reduce diffusion --colors 8 --save OUT.png"
  "save-stretch|--stretch 37x --save OUT.bmp"
  "chart|--colors 8 --chart OUT.pdf"
  "chart-div|--colors 8 --divisions 2x2 --chart OUT.pdf"
  "chart-grid|--palette web16 --grid --marks --chart OUT.pdf"
  "chart-cell|--colors 8 --grid --cell-size 5 --chart OUT.pdf"
  "chart-margins|--colors bw --margins 20,30 --marks --chart OUT.pdf"
  "tiles|--tiles OUT.pdf"
  "tiles-div|--divisions 3x1 --paper A3 --tiles OUT.pdf"
  "tiles-topleft|--divisions 2x2 --align topleft --numbers 12 --paper B5 --tiles OUT.pdf"
  "tiles-wall|--divisions 2x3 --overlap 5 --cut-marks --map --tiles OUT.pdf"
  "tiles-poster|--poster-width 80 --no-numbers --tiles OUT.pdf"
)

same=0
differ=0
for pic in "$pics"/*; do
  base=$(basename "$pic")
  for c in "${cases[@]}"; do
    name=${c%%|*}
    opts=${c#*|}
    ext=${opts##*OUT.}
    ext=${ext%% *}
    # The chart of a 480 x 640 picture is many pages: keep the run short.
    if [[ $base == g480.jpg && $name == chart* && $name != chart-cell ]]; then continue; fi
    # A 5000 x 5000 picture: the reductions, a save and the tiles.
    if [[ $base == big.png && ! $name =~ ^(csv-8-diff|csv-gray16-de|save-png|tiles-div)$ ]]; then continue; fi
    results=()
    for side in old new; do
      out=$work/$side-$base-$name.$ext
      bin=$old
      [ "$side" = new ] && bin=$new
      # shellcheck disable=SC2086
      "$bin" --quiet ${opts//OUT.$ext/$out} "$pic" >"$work/$side.log" 2>&1
      results+=("$?")
      if [[ $ext == pdf && -f $out ]]; then
        LC_ALL=C sed -i -E '/\/CreationDate/d' "$out"
      fi
    done
    o=$work/old-$base-$name.$ext
    n=$work/new-$base-$name.$ext
    if [[ ${results[0]} != "${results[1]}" ]]; then
      echo "DIFFER $base $name: exit ${results[0]} before, ${results[1]} now"
      differ=$((differ + 1))
    elif [[ ! -f $o && ! -f $n ]] || cmp -s "$o" "$n"; then
      same=$((same + 1))
    else
      echo "DIFFER $base $name: $(cmp "$o" "$n" 2>&1 | head -1)"
      differ=$((differ + 1))
    fi
  done
done
echo "compare-outputs.sh: $same cases the same, $differ different"
((differ == 0))
