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
# Refused for its settings, the run writes no output at all.
rm -f "$work/s.bmp"
run_batch 1 "gpl sjis with a save" --palette "$work/tiles.gpl" --save "$work/s.bmp" --csv "$work/s.csv" "$work/rose.bmp"
[ -e "$work/s.bmp" ] && fail "gpl sjis with a save: the picture was written"
# Modes 2 and 3 write no names, and a chart without a CSV has no encoding.
run_batch 0 "gpl sjis mode 2" --palette "$work/tiles.gpl" --mode 2 --csv "$work/s.csv" "$work/rose.bmp"
run_batch 0 "gpl sjis chart" --palette "$work/tiles.gpl" --chart "$work/s.pdf" "$work/rose.bmp"
# Names spreadsheets write in code page 932: wave dash, minus, and the rest.
printf 'GIMP Palette\n0 0 0 波\xe3\x80\x9c\xe2\x88\x92\xc2\xa2\n255 255 255 w\n' >"$work/cp932.gpl"
run_batch 0 "cp932 names" --palette "$work/cp932.gpl" --csv "$work/k.csv" "$work/rose.bmp"
printf '\x94\x67\x81\x60\x81\x7c\x81\x91' >"$work/wave"
grep -q -F -f "$work/wave" "$work/k.csv" || fail "cp932 names: not the code page 932 bytes: $(head -c 40 "$work/k.csv" | od -An -tx1)"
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
# The eight colors and black and white have rules of their own, no metric.
for palette in 8 bw; do
  run_batch 2 "metric with $palette" --palette $palette --metric ciede2000 "$work/rose.bmp"
  grep -q -- '--metric' "$work/err" || fail "metric with $palette: the message does not name --metric"
done

# --- the palette is read once, before the first picture ---------------------
convert rose: -flop "$work/rose2.bmp"
run_batch 0 "palette from a file, two inputs" --palette "$work/tiles.gpl" --encoding utf8 --csv "$work/once-{n}.csv" \
  "$work/rose.bmp" "$work/rose2.bmp"
mv "$work/once-1.csv" "$work/want-1.csv"; mv "$work/once-2.csv" "$work/want-2.csv"
# A FIFO can be read once only: the second input would wait for ever on it.
mkfifo "$work/fifo.gpl"
cat "$work/tiles.gpl" >"$work/fifo.gpl" &
timeout 60 "$batch" --palette "$work/fifo.gpl" --encoding utf8 --csv "$work/once-{n}.csv" \
  "$work/rose.bmp" "$work/rose2.bmp" 2>"$work/err"
code=$?
wait
[ "$code" = 0 ] || fail "palette from a FIFO: exit $code ($(cat "$work/err"))"
timeout 60 "$batch" --palette /dev/stdin --encoding utf8 --csv "$work/stdin-{n}.csv" \
  "$work/rose.bmp" "$work/rose2.bmp" <"$work/tiles.gpl" 2>"$work/err" || fail "palette from /dev/stdin: $(cat "$work/err")"
for n in 1 2; do
  cmp -s "$work/want-$n.csv" "$work/once-$n.csv" || fail "palette from a FIFO: CSV $n differs"
  cmp -s "$work/want-$n.csv" "$work/stdin-$n.csv" || fail "palette from /dev/stdin: CSV $n differs"
done
# A bad palette is reported once, under its own name, before any output.
rm -f "$work"/bad-*.csv
run_batch 1 "bad gpl, two inputs" --palette "$work/bad.gpl" --csv "$work/bad-{n}.csv" "$work/rose.bmp" "$work/rose2.bmp"
[ "$(cat "$work/err")" = "tesserin-batch: $work/bad.gpl: パレット ファイルの 3 行目: 値 300 が 255 を超えています" ] ||
  fail "bad gpl, two inputs: stderr $(cat "$work/err")"
ls "$work"/bad-*.csv >/dev/null 2>&1 && fail "bad gpl, two inputs: a CSV was written"
run_batch 1 "missing gpl named" --palette "$work/none.gpl" "$work/rose.bmp"
[ "$(cat "$work/err")" = "tesserin-batch: $work/none.gpl: ファイルが見つかりません" ] || fail "missing gpl: stderr $(cat "$work/err")"
run_batch 1 "folder as gpl" --palette "$work" "$work/rose.bmp"
[ "$(cat "$work/err")" = "tesserin-batch: $work: ファイルではなくフォルダーです" ] || fail "folder as gpl: stderr $(cat "$work/err")"

finish "palette batch checks"
