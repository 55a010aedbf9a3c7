#!/usr/bin/env bash
# Drives the real tesserin-batch ($TESSERIN_BATCH) with the makers' ranges:
# --list-palettes, --palette by id, entries of special finishes left out
# unless --finishes asks for them, and --names code in the CSV.
set -uo pipefail
# shellcheck source=tests/support/batch.sh
source "$(dirname "${BASH_SOURCE[0]}")/support/batch.sh"
command -v convert >/dev/null || { echo "FAIL: convert (ImageMagick) is missing; scripts/install-deps.sh installs it" >&2; exit 1; }
data="$source_dir/data/palettes"

convert rose: "$work/rose.bmp"

# --- --list-palettes: id, entries, source, for every shipped palette --------
run_batch 0 "list palettes" --list-palettes
cp "$work/out" "$work/list"
while read -r id entries own; do
  line=$(grep -P "^$id\t" "$work/list") || { fail "list: no line for $id"; continue; }
  [ "$(cut -f2 <<<"$line")" = "$entries" ] || fail "list: $id has $(cut -f2 <<<"$line") entries, want $entries"
  source=$(cut -f3 <<<"$line")
  if [ "$own" = own ]; then
    [ "$source" = tesserin ] || fail "list: $id source '$source'"
  else
    # The source line of the palette file itself.
    [ "$source" = "$(sed -n 's/^# Source: //p' "$data/$id.gpl")" ] || fail "list: $id source '$source'"
  fi
done <<'TABLE'
8 8 own
bw 2 own
web16 16 own
gray16 16 own
perler 102 file
hama 80 file
artkal-s 199 file
artkal-c 145 file
dmc 454 file
lego 101 file
TABLE
[ "$(wc -l <"$work/list")" = 10 ] || fail "list: $(wc -l <"$work/list") lines, want 10"

# --- --palette ID: every color of the result is an entry of that range, and
# none of a special finish. ---------------------------------------------------
for id in perler hama artkal-s artkal-c lego dmc; do
  run_batch 0 "palette $id" --palette "$id" --reduce simple --save "$work/$id.bmp" "$work/rose.bmp"
  awk '/^# tesserin:.*finish=/ { skip = 1; next } /^[ 0-9]/ { if (!skip) printf "#%02X%02X%02X\n", $1, $2, $3; skip = 0 }' \
    "$data/$id.gpl" | sort -u >"$work/plain-$id"
  convert "$work/$id.bmp" -format '%c' histogram:info:- | grep -o '#[0-9A-F]\{6\}' | sort -u >"$work/used-$id"
  [ -s "$work/used-$id" ] || fail "palette $id: no colors read"
  extra=$(comm -23 "$work/used-$id" "$work/plain-$id" | tr '\n' ' ')
  [ -z "$extra" ] || fail "palette $id: colors outside the plain entries: $extra"
done

# --- finishes: a picture of Hama's pearl bead lands on it only with --finishes
convert -size 4x3 'xc:rgb(239,235,228)' -type TrueColor "BMP3:$work/pearl.bmp"
cases=(
  "no finishes||H64|no"
  "finishes|--finishes|H64|yes"
)
for c in "${cases[@]}"; do
  IFS='|' read -r label option code want <<<"$c"
  # shellcheck disable=SC2086
  run_batch 0 "$label" --palette hama $option --names code --encoding utf8 --csv "$work/f.csv" "$work/pearl.bmp"
  if grep -q "$code" "$work/f.csv"; then got=yes; else got=no; fi
  [ "$got" = "$want" ] || fail "$label: $code in the CSV: $got, want $want ($(head -c 60 "$work/f.csv"))"
done

# --- --names: codes or names in the CSV; name is the default, byte for byte ---
run_batch 0 "names default" --palette hama --encoding utf8 --csv "$work/default.csv" "$work/rose.bmp"
run_batch 0 "names name" --palette hama --names name --encoding utf8 --csv "$work/name.csv" "$work/rose.bmp"
run_batch 0 "names code" --palette hama --names code --encoding utf8 --csv "$work/code.csv" "$work/rose.bmp"
cmp -s "$work/default.csv" "$work/name.csv" || fail "names: the default differs from --names name"
cells=$(tail -c +4 "$work/code.csv" | tr -d '\r' | tr ',' '\n' | sort -u)
grep -qv '^H[0-9]\+$' <<<"$cells" && fail "names code: cells that are not codes: $(grep -v '^H[0-9]\+$' <<<"$cells" | head -3 | tr '\n' ' ')"
grep -q '^H[0-9]\+$' <<<"$cells" || fail "names code: no codes"
# Each cell's code is the code of the entry the name cell names.
paste -d'|' <(tail -c +4 "$work/name.csv" | tr -d '\r' | tr ',' '\n') <(tail -c +4 "$work/code.csv" | tr -d '\r' | tr ',' '\n') |
  sort -u >"$work/pairs"
while IFS='|' read -r name code; do
  grep -qP "^\s*\d+\s+\d+\s+\d+\t$code \Q$name\E$" "$data/hama.gpl" || fail "names: $code is not the code of '$name'"
done <"$work/pairs"
# Shift_JIS checks what the CSV will hold: codes go where names could not.
printf 'GIMP Palette\n# tesserin: code=A1\n0 0 0 A1 Crème\n# tesserin: code=A2\n255 255 255 A2 blanc\n' >"$work/coded.gpl"
run_batch 1 "sjis names" --palette "$work/coded.gpl" --csv "$work/s.csv" "$work/rose.bmp"
run_batch 0 "sjis codes" --palette "$work/coded.gpl" --names code --csv "$work/s.csv" "$work/rose.bmp"

# --- refused -----------------------------------------------------------------
printf 'GIMP Palette\n# tesserin: finish=glow\n1 2 3 glow\n' >"$work/glow.gpl"
run_batch 1 "only finishes" --palette "$work/glow.gpl" --save "$work/g.bmp" "$work/rose.bmp"
[ -e "$work/g.bmp" ] && fail "only finishes: a picture was written"
run_batch 0 "only finishes, asked for" --palette "$work/glow.gpl" --finishes --save "$work/g.bmp" "$work/rose.bmp"
run_batch 2 "names without a palette" --names code --csv "$work/x.csv" "$work/rose.bmp"
run_batch 2 "finishes without a palette" --finishes "$work/rose.bmp"
run_batch 2 "names of another kind" --palette hama --names number "$work/rose.bmp"
run_batch 1 "an id in capitals is a file name" --palette Hama "$work/rose.bmp"

finish "material batch checks"
