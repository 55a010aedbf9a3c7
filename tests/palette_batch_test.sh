#!/usr/bin/env bash
# Drives the real tesserin-batch ($TESSERIN_BATCH) with palettes: the eight
# colors as a palette give the --colors 8 bytes, a .gpl palette's names go
# into the CSV in either encoding, bad palettes and option mixes are refused.
# Pictures come from ImageMagick's built-in images.
set -uo pipefail
# shellcheck source=tests/support/batch.sh
source "$(dirname "${BASH_SOURCE[0]}")/support/batch.sh"
command -v convert >/dev/null || { echo "FAIL: convert (ImageMagick) is missing; scripts/install-deps.sh installs it" >&2; exit 1; }

convert rose: "$work/rose.bmp"
convert logo: -resize 50% "$work/logo.jpg"

# --- --palette 8 is --colors 8, byte for byte -------------------------------
for pic in "$work/rose.bmp" "$work/logo.jpg"; do
  for method in diffusion simple; do
    for mode in 0 3; do
      run_batch 0 "colors 8 $method" --colors 8 --reduce $method --mode $mode --csv "$work/a.csv" --save "$work/a.bmp" "$pic"
      run_batch 0 "palette 8 $method" --palette 8 --reduce $method --mode $mode --csv "$work/b.csv" --save "$work/b.bmp" "$pic"
      cmp -s "$work/a.csv" "$work/b.csv" || fail "$(basename "$pic") $method mode $mode: CSV differs"
      cmp -s "$work/a.bmp" "$work/b.bmp" || fail "$(basename "$pic") $method mode $mode: picture differs"
    done
  done
done
# And bw likewise.
run_batch 0 "colors bw" --colors bw --reduce diffusion --save "$work/a.bmp" "$work/rose.bmp"
run_batch 0 "palette bw" --palette bw --reduce diffusion --save "$work/b.bmp" "$work/rose.bmp"
cmp -s "$work/a.bmp" "$work/b.bmp" || fail "palette bw differs from colors bw"

# --- a .gpl palette: every pixel becomes an entry, the CSV holds its names ---
cat >"$work/tiles.gpl" <<'GPL'
GIMP Palette
Name: タイル
Columns: 3
# our test tiles
200  30  40	朱
 20  40 160	藍
240 230 210	生成り
 30  30  30	Crème noire
GPL
for method in simple diffusion; do
  run_batch 0 "gpl $method utf8" --palette "$work/tiles.gpl" --reduce $method --encoding utf8 --csv "$work/t.csv" \
    --save "$work/t.bmp" "$work/rose.bmp"
  colors=$(convert "$work/t.bmp" -format '%c' histogram:info:- | grep -o '#[0-9A-F]\{6\}' | sort | tr '\n' ' ')
  for c in $colors; do
    case $c in '#C81E28' | '#1428A0' | '#F0E6D2' | '#1E1E1E') ;; *) fail "gpl $method: color $c is no entry" ;; esac
  done
  [ "$(head -c 3 "$work/t.csv" | xxd -p)" = efbbbf ] || fail "gpl $method: UTF-8 CSV without byte-order mark"
  cells=$(tail -c +4 "$work/t.csv" | tr -d '\r' | tr ',' '\n' | sort -u | tr '\n' '|')
  [ "$cells" = "Crème noire|朱|生成り|藍|" ] || [ "$cells" = "Crème noire|朱|生成り|" ] || fail "gpl $method: cells $cells"
  [ "$(wc -l <"$work/t.csv")" = 46 ] || fail "gpl $method: $(wc -l <"$work/t.csv") lines, want 46"
done
# CIEDE2000 also gives entries only, and not the same picture as RGB.
run_batch 0 "ciede2000" --palette "$work/tiles.gpl" --metric ciede2000 --reduce diffusion --save "$work/c.bmp" "$work/rose.bmp"
cmp -s "$work/t.bmp" "$work/c.bmp" && fail "ciede2000 gave the RGB picture"

# --- Shift_JIS: the default; a name it cannot hold is refused -----------------
run_batch 1 "gpl sjis" --palette "$work/tiles.gpl" --csv "$work/s.csv" "$work/rose.bmp"
grep -q 'Crème noire' "$work/err" || fail "gpl sjis: message does not name the entry: $(cat "$work/err")"
[ -e "$work/s.csv" ] && fail "gpl sjis: a CSV was written"
run_batch 0 "web16 sjis" --palette web16 --reduce diffusion --csv "$work/w.csv" "$work/rose.bmp"
printf '\x8d\x95' >"$work/kuro"   # 黒 in Shift_JIS
grep -q -F -f "$work/kuro" "$work/w.csv" || fail "web16 sjis: no Shift_JIS 黒 in the CSV"

# --- errors ------------------------------------------------------------------
printf 'GIMP Palette\n1 2 3 a\n4 5 300 b\n' >"$work/bad.gpl"
run_batch 1 "bad gpl" --palette "$work/bad.gpl" "$work/rose.bmp"
grep -q '3 行目' "$work/err" || fail "bad gpl: message does not name line 3: $(cat "$work/err")"
run_batch 1 "missing gpl" --palette "$work/none.gpl" "$work/rose.bmp"
run_batch 2 "palette and colors" --palette web16 --colors 8 "$work/rose.bmp"
run_batch 2 "metric alone" --metric ciede2000 "$work/rose.bmp"
run_batch 2 "bad metric" --palette web16 --metric lab "$work/rose.bmp"
run_batch 2 "bad encoding" --palette web16 --encoding latin1 "$work/rose.bmp"

finish "palette batch checks"
