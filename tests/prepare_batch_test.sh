#!/usr/bin/env bash
# Drives the real tesserin-batch ($TESSERIN_BATCH) through --crop, --cells
# and the adjustments: the exact pixels they leave (read back as the
# (R-G-B) color text), the order they run in with --gray after them, and
# the options it refuses.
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

# The 4 x 2 picture:
#   black  white  200-100-50  10-20-30
#   red    green  blue        128-128-128
pic=$work/pic.bmp
mkbmp "$pic" 4 2 0,0,0 255,255,255 200,100,50 10,20,30 255,0,0 0,255,0 0,0,255 128,128,128

# The expected pixels were worked out apart from the program: area means in
# linear light, then the adjustment formulas, then the plain gray.
while IFS='|' read -r name args want; do
  rm -f "$work/out.csv"
  # shellcheck disable=SC2086
  run_batch 0 "$name" $args --mode 2 --csv "$work/out.csv" "$pic"
  [ -s "$work/err" ] && fail "$name: unexpected stderr: $(cat "$work/err")"
  printf "$want" >"$work/expected"
  cmp -s "$work/expected" "$work/out.csv" || fail "$name: got '$(cat "$work/out.csv")', want '$(cat "$work/expected")'"
done <<'EOT'
crop keeps the rectangle|--crop 2x1+2+0|(200-100-50),(10-20-30)\r\n
crop, then one cell: black, white, red and green in linear light|--crop 2x2+0+0 --cells 1x1|(188-188-137)\r\n
crop, cells, then the adjustments|--crop 2x2+1+0 --cells 1x1 --brightness 10 --contrast 20 --saturation 80 --gamma 1.5|(212-248-243)\r\n
gray after the adjustments, whatever the order on the line|--gray --gamma 1.5 --saturation 80 --contrast 20 --brightness 10 --cells 1x1 --crop 2x2+1+0|(234-234-234)\r\n
contain pads the odd column on the right|--crop 1x2+0+0 --cells 2x2 --pad-color 1,2,3|(0-0-0),(1-2-3)\r\n(255-0-0),(1-2-3)\r\n
contain without padding keeps the picture's box|--crop 1x2+0+0 --cells 2x2 --pad-color none|(0-0-0)\r\n(255-0-0)\r\n
cover keeps the middle|--crop 4x1+0+1 --cells 2x1 --fit cover|(0-255-0),(0-0-255)\r\n
stretch gives up the proportions|--crop 2x1+0+0 --cells 1x2 --fit stretch|(188-188-188)\r\n(188-188-188)\r\n
EOT

# Options the tool refuses before opening anything (exit 2).
while IFS='|' read -r name args; do
  # shellcheck disable=SC2086
  run_batch 2 "$name" $args --csv "$work/refused.csv" "$pic"
  [ -e "$work/refused.csv" ] && fail "$name: wrote an output"
  grep -q -- "--" "$work/err" || fail "$name: the message names no option: $(cat "$work/err")"
done <<'EOT'
crop without a size|--crop 2x2
crop with an empty side|--crop 0x1+0+0
crop with a negative offset|--crop 1x1+-1+0
cells with one side|--cells 3
cells with a zero side|--cells 0x3
cells above the limit|--cells 5001x1
fit without cells|--fit cover
an unknown fit|--cells 2x2 --fit fill
pad color without cells|--pad-color 1,2,3
pad color of two values|--cells 2x2 --pad-color 1,2
pad color above 255|--cells 2x2 --pad-color 256,0,0
brightness above 100|--brightness 101
contrast not a number|--contrast x
saturation below -100|--saturation -101
gamma below 0.10|--gamma 0.09
gamma above 10|--gamma 10.01
gamma with three decimals|--gamma 1.234
EOT

# A rectangle outside the picture is known only once the picture is open:
# that input fails (exit 1), naming the rectangle and the picture's size.
run_batch 1 "crop outside the picture" --crop 5x1+0+0 --csv "$work/outside.csv" "$pic"
grep -q "5×1+0+0" "$work/err" && grep -q "4×2" "$work/err" || fail "crop outside the picture: $(cat "$work/err")"
[ -e "$work/outside.csv" ] && fail "crop outside the picture: wrote the CSV"

finish "prepare batch tests"
