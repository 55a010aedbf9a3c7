#!/usr/bin/env bash
# Drives the real tesserin-batch ($TESSERIN_BATCH) with project files: a run
# recorded with --write-project and run again with --project gives the same
# outputs under the same names, byte for byte (a PDF with its creation date,
# which the project records), from any folder; a source
# picture changed or moved since is refused, naming it, with nothing written.
set -uo pipefail
# shellcheck source=tests/support/batch.sh
source "$(dirname "${BASH_SOURCE[0]}")/support/batch.sh"
command -v convert >/dev/null || { echo "FAIL: convert (ImageMagick) is missing; scripts/install-deps.sh installs it" >&2; exit 1; }

cat >"$work/tiles.gpl" <<'GPL'
GIMP Palette
Name: tiles
200  30  40	朱
 20  40 160	藍
240 230 210	生成り
GPL

# name | options of the recorded run (outputs a.csv a.png c.pdf t.pdf as each case names them)
cases=(
  "eight colors, diffusion|--reduce diffusion --colors 8 --csv a.csv --save a.png"
  "gray, stretch, bmp|--gray --stretch 40x30 --save a.bmp --mode 3 --csv a.csv"
  "palette file, ciede2000, utf8|--palette tiles.gpl --metric ciede2000 --encoding utf8 --csv a.csv --save a.png"
  "chart and tiles|--colors 8 --reduce simple --divisions 2x2 --chart c.pdf --tiles t.pdf"
  "templates|--colors bw --csv {name}-out.csv --save {dir}/{name}-out.jpg"
)

for case in "${cases[@]}"; do
  name=${case%%|*}
  read -r -a options <<<"${case#*|}"
  dir="$work/case"
  rm -rf "$dir" && mkdir -p "$dir/first" "$dir/elsewhere"
  convert rose: "$dir/rose.png"
  cp "$work/tiles.gpl" "$dir/"
  (cd "$dir" && "$batch" "${options[@]}" --write-project run.tesserin rose.png) >"$work/out" 2>"$work/err" \
    || { fail "$name: recorded run failed ($(head -c 300 "$work/err"))"; continue; }
  grep -q '"version": 1' "$dir/run.tesserin" || fail "$name: no version in the project"
  grep -q '"sha256"' "$dir/run.tesserin" || fail "$name: no checksum in the project"
  # Keep the first outputs, remove them, and run the project from elsewhere.
  outputs=$(cd "$dir" && ls -p | grep -v / | grep -v -e '^rose.png$' -e '^tiles.gpl$' -e '^run.tesserin$')
  [ -n "$outputs" ] || { fail "$name: the recorded run wrote nothing"; continue; }
  for f in $outputs; do mv "$dir/$f" "$dir/first/"; done
  (cd "$dir/elsewhere" && "$batch" --project ../run.tesserin --quiet) >"$work/out" 2>"$work/err" \
    || fail "$name: --project failed ($(head -c 300 "$work/err"))"
  for f in $outputs; do
    # A PDF carries the project's date, not the clock's: all of it matches.
    cmp -s "$dir/first/$f" "$dir/$f" || fail "$name: $f differs or is missing after --project"
  done
  [ -z "$(ls -A "$dir/elsewhere")" ] || fail "$name: --project wrote into the folder it was started from"
done

# A changed or moved source is refused, naming it, and nothing is written.
dir="$work/refuse"
mkdir -p "$dir"
convert rose: "$dir/rose.png"
(cd "$dir" && "$batch" --colors 8 --csv a.csv --save a.png --write-project run.tesserin rose.png) || fail "refuse: recorded run failed"
rm -f "$dir/a.csv" "$dir/a.png"
refusals=(
  "changed|convert rose: -negate rose.png|変更されています"
  "moved|mv rose.png moved.png|見つかりません"
  "removed|rm rose.png|見つかりません"
)
for refusal in "${refusals[@]}"; do
  IFS='|' read -r name change words <<<"$refusal"
  rm -f "$dir"/*.png && convert rose: "$dir/rose.png"
  (cd "$dir" && eval "$change")
  before=$(ls "$dir")
  LANGUAGE=ja LC_ALL=C.UTF-8 run_batch 1 "$name source" --project "$dir/run.tesserin"
  grep -q "rose.png" "$work/err" || fail "$name source: the message does not name the picture: $(cat "$work/err")"
  grep -q "$words" "$work/err" || fail "$name source: the message does not say why: $(cat "$work/err")"
  [ "$(ls "$dir")" = "$before" ] || fail "$name source: something was written"
done

# Not a project, or of a later version: refused, nothing written.
printf 'not json' >"$dir/bad.tesserin"
run_batch 1 "not a project" --project "$dir/bad.tesserin"
sed 's/"version": 1/"version": 99/' "$dir/run.tesserin" >"$dir/later.tesserin"
rm -f "$dir"/*.png && convert rose: "$dir/rose.png"
run_batch 1 "later version" --project "$dir/later.tesserin"
[ ! -e "$dir/a.csv" ] || fail "a refused project wrote a.csv"
# --write-project needs one input file.
convert rose: "$work/b.png"
run_batch 2 "two inputs" --csv "$work/{name}.csv" --write-project "$work/two.tesserin" "$dir/rose.png" "$work/b.png"
[ ! -e "$work/two.tesserin" ] || fail "two inputs: a project was written"

# A stock table typed into the project gives the shopping list it names its
# packs and prices, as the same rows in a stock file do; a bad cell is refused
# as that file's line would be; a project that names no list runs as before.
dir="$work/table"
mkdir -p "$dir"
convert rose: "$dir/rose.png"
cp "$work/tiles.gpl" "$dir/"
printf '朱,,10,2.5\n藍,,20,4\n' >"$dir/stock.csv"
(cd "$dir" && "$batch" --palette tiles.gpl --stock stock.csv --bill expected.csv rose.png) || fail "table: the run with the stock file failed"
grep -q '2.5' "$dir/expected.csv" || fail "table: the stock file's prices are not in its list"
with_table() { # project-in project-out table
  python3 -c 'import json,sys; p=json.load(open(sys.argv[1])); p["settings"]["stock-table"]=json.loads(sys.argv[3]); json.dump(p,open(sys.argv[2],"w"),ensure_ascii=False)' "$@"
}
(cd "$dir" && "$batch" --palette tiles.gpl --bill b.csv --write-project bill.tesserin rose.png) || fail "table: recorded run failed"
with_table "$dir/bill.tesserin" "$dir/bill.tesserin" '[["朱", null, 10, 2.5], ["藍", "", "20", "4"]]'
rm -f "$dir/b.csv"
(cd "$dir" && "$batch" --project bill.tesserin --quiet) 2>"$work/err" || fail "table: --project failed ($(head -c 300 "$work/err"))"
cmp -s "$dir/expected.csv" "$dir/b.csv" || fail "table: the list differs from the stock file's"
with_table "$dir/bill.tesserin" "$dir/bad.tesserin" '[["朱", "-3"]]'
rm -f "$dir/b.csv"
run_batch 1 "table with a negative count" --project "$dir/bad.tesserin"
[ ! -e "$dir/b.csv" ] || fail "table: a refused table wrote the list"
(cd "$dir" && "$batch" --palette tiles.gpl --csv plain.csv --write-project plain.tesserin rose.png) || fail "table: plain run failed"
mv "$dir/plain.csv" "$dir/plain-first.csv"
with_table "$dir/plain.tesserin" "$dir/plain.tesserin" '[["朱", "-3"]]'
(cd "$dir" && "$batch" --project plain.tesserin --quiet) 2>"$work/err" || fail "table: a project without a list refused its table ($(head -c 300 "$work/err"))"
cmp -s "$dir/plain-first.csv" "$dir/plain.csv" || fail "table: a project without a list changed its CSV"

finish "project tests"
