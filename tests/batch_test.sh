#!/usr/bin/env bash
# Drives the real tesserin-batch ($TESSERIN_BATCH) on tiny pictures made here:
# exit codes, the exact CSV bytes, the order of the picture steps, the
# stretched save and the messages on stderr.
set -uo pipefail
# shellcheck source=tests/support/batch.sh
source "$(dirname "${BASH_SOURCE[0]}")/support/batch.sh"

# mkbmp OUT W H PIXELS...: an uncompressed 24-bit BMP; pixels are "R,G,B",
# top row first.
mkbmp() {
  local out=$1 w=$2 h=$3; shift 3
  local pad=$(((4 - (w * 3) % 4) % 4)) row_bytes size
  row_bytes=$((w * 3 + pad)); size=$((54 + row_bytes * h))
  le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255)); }
  local pixels=("$@") data="" y x r g b
  for ((y = h - 1; y >= 0; y--)); do
    for ((x = 0; x < w; x++)); do
      IFS=, read -r r g b <<<"${pixels[$((y * w + x))]}"
      data+=$(printf '\\x%02x\\x%02x\\x%02x' "$b" "$g" "$r")
    done
    for ((x = 0; x < pad; x++)); do data+='\x00'; done
  done
  printf "BM$(le32 $size)$(le32 0)$(le32 54)$(le32 40)$(le32 "$w")$(le32 "$h")\\x01\\x00\\x18\\x00$(le32 0)$(le32 $((row_bytes * h)))$(le32 2835)$(le32 2835)$(le32 0)$(le32 0)$data" >"$out"
}

# expect_bytes NAME FILE PRINTF-FORMAT: FILE holds exactly these bytes.
expect_bytes() {
  printf "$3" >"$work/expected"
  cmp -s "$work/expected" "$2" || fail "$1: got $(xxd -p "$2" | tr -d '\n'), want $(xxd -p "$work/expected" | tr -d '\n')"
}

red='\x90\xd4' black='\x8d\x95' white='\x94\x92'

# The 3 x 2 picture: red, 10-20-30, black / white three times.
pic=$work/pic.bmp
mkbmp "$pic" 3 2 255,0,0 10,20,30 0,0,0 255,255,255 255,255,255 255,255,255

# --- the CSV bytes in each mode -------------------------------------------
while IFS='|' read -r name args bytes; do
  rm -f "$work/out.csv"
  # shellcheck disable=SC2086
  run_batch 0 "$name" $args --csv "$work/out.csv" "$pic"
  [ -s "$work/err" ] && fail "$name: unexpected stderr: $(cat "$work/err")"
  expect_bytes "$name" "$work/out.csv" "$bytes"
done <<EOT
mode 0 by default||$red,,$black\r\n$white,$white,$white\r\n
mode 1|--mode 1|$red[1-1],,$black[3-1]\r\n$white[1-2],$white[2-2],$white[3-2]\r\n
mode 2|--mode 2|(255-0-0),(10-20-30),(0-0-0)\r\n(255-255-255),(255-255-255),(255-255-255)\r\n
mode 3 read as bmp|--mode 3 --format bmp|(255-0-0)[1-1],(10-20-30)[2-1],(0-0-0)[3-1]\r\n(255-255-255)[1-2],(255-255-255)[2-2],(255-255-255)[3-2]\r\n
gray|--gray --mode 2|(85-85-85),(20-20-20),(0-0-0)\r\n(255-255-255),(255-255-255),(255-255-255)\r\n
eight colors|--reduce simple --colors 8|$red,$black,$black\r\n$white,$white,$white\r\n
gray before reduction|--gray --colors 8|$black,$black,$black\r\n$white,$white,$white\r\n
stretch leaves the csv alone|--stretch 7x5 --mode 2|(255-0-0),(10-20-30),(0-0-0)\r\n(255-255-255),(255-255-255),(255-255-255)\r\n
EOT

# Simple approximation and error diffusion told apart: the second pixel is
# black on its own (sum 330) but white once 7/16 of the first one's error
# (120 per channel) is pushed into it.
pair=$work/pair.bmp
mkbmp "$pair" 2 1 120,120,120 110,110,110
while IFS='|' read -r name args bytes; do
  rm -f "$work/out.csv"
  # shellcheck disable=SC2086
  run_batch 0 "$name" $args --csv "$work/out.csv" "$pair"
  expect_bytes "$name" "$work/out.csv" "$bytes"
done <<EOT
simple approximation|--reduce simple|$black,$black\r\n
error diffusion|--reduce diffusion|$black,$white\r\n
error diffusion to eight colors|--reduce diffusion --colors 8|$black,$white\r\n
EOT

# --- stretched save, with a side filled in from the proportions ------------
# 32 x 24 sample: 64x keeps 4:3, so 64 x 48; x30 gives 40 x 30.
sample=${TESSERIN_FIXTURES:?}/sample.bmp
while read -r stretch width height name; do
  run_batch 0 "stretch $stretch" --stretch "$stretch" --save "$work/$name" "$sample"
  run_batch 0 "reopen $name" --mode 2 --csv "$work/st.csv" "$work/$name"
  lines=$(wc -l <"$work/st.csv")
  cells=$(head -n 1 "$work/st.csv" | tr -cd ',' | wc -c)
  [ "$lines" = "$height" ] && [ "$cells" = $((width - 1)) ] ||
    fail "stretch $stretch: saved $((cells + 1)) x $lines, want $width x $height"
done <<EOT
64x 64 48 st1.bmp
x30 40 30 st2.jpg
10x7 10 7 st3.jpeg
EOT
[ "$(head -c 2 "$work/st1.bmp")" = BM ] || fail "a .bmp name is not saved as BMP"
[ "$(head -c 2 "$work/st2.jpg" | xxd -p)" = ffd8 ] || fail "a .jpg name is not saved as JPEG"
[ "$(head -c 2 "$work/st3.jpeg" | xxd -p)" = ffd8 ] || fail "a .jpeg name is not saved as JPEG"

# The filled-in side follows the resize window's aspect lock, limit included:
# on a 1 x 25 picture a given height above 5000 is brought down to it, and a
# width whose height would pass 5000 gives 5000 with the width following.
tall=$work/tall.bmp
mkbmp "$tall" 1 25 $(for ((i = 0; i < 25; i++)); do echo 0,0,0; done)
while read -r stretch width height; do
  run_batch 0 "stretch $stretch" --stretch "$stretch" --save "$work/tall-out.bmp" "$tall"
  read -r got_width got_height < <(od -An -tu4 -j18 -N8 "$work/tall-out.bmp")
  [ "$got_width $got_height" = "$width $height" ] ||
    fail "stretch $stretch of 1 x 25: saved $got_width x $got_height, want $width x $height"
done <<EOT
x6000 200 5000
200x 200 5000
201x 200 5000
x50 2 50
EOT

# A JPEG read by its content, and a picture with no outputs at all.
run_batch 0 "jpeg by content" --mode 2 --csv "$work/j.csv" "$work/st2.jpg"
[ "$(wc -l <"$work/j.csv")" = 30 ] || fail "jpeg by content: wrong CSV"
run_batch 0 "no outputs" "$pic"

# --- errors: exit 1, one line on stderr, no CSV left behind ---------------
printf 'not a picture' >"$work/text.bmp"
while IFS='|' read -r name message args; do
  rm -f "$work/bad.csv"
  # shellcheck disable=SC2086
  run_batch 1 "$name" --csv "$work/bad.csv" $args
  [ "$(wc -l <"$work/err")" = 1 ] || fail "$name: stderr is not one line: $(cat "$work/err")"
  if [ -n "$message" ] && [ "$(cat "$work/err")" != "$message" ]; then
    fail "$name: stderr '$(cat "$work/err")', want '$message'"
  fi
  [ -e "$work/bad.csv" ] && fail "$name: a CSV was written"
done <<EOT
missing file|$work/missing.bmp: ファイルが見つかりません|$work/missing.bmp
neither bmp nor jpeg||$work/text.bmp
bmp read as jpeg||--format jpeg $pic
EOT
run_batch 1 "csv in a missing folder" --csv "$work/no/such/out.csv" "$pic"
[ "$(cat "$work/err")" = "$pic: $work/no/such/out.csv: 不正なファイル名です" ] || fail "csv in a missing folder: stderr '$(cat "$work/err")'"

# --- usage: exit 2 with the usage text ------------------------------------
while IFS='|' read -r name args; do
  # shellcheck disable=SC2086
  run_batch 2 "$name" $args
  [ "$(wc -l <"$work/err")" = 2 ] || fail "$name: stderr is not the fault and a hint: $(cat "$work/err")"
  grep -q -- "--help" "$work/err" || fail "$name: no hint to --help on stderr"
done <<EOT
no input|--mode 0
two inputs writing one csv|--csv $work/one.csv $pic $pic
unknown option|--frobnicate $pic
mode out of range|--mode 4 $pic
bad format|--format gif $pic
bad reduction|--reduce median $pic
bad colors|--colors 16 $pic
stretch without sides|--stretch x $pic
stretch not a number|--stretch 10xabc $pic
stretch of zero|--stretch 0x10 $pic
option without value|$pic --csv
EOT
run_batch 0 "help" --help
grep -q -- '--csv' "$work/out" || fail "help does not list --csv"

finish "batch checks"
