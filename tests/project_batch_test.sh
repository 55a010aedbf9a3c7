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

finish "project tests"
