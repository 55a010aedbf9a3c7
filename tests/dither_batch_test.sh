#!/usr/bin/env bash
# Drives the real tesserin-batch ($TESSERIN_BATCH) with the dithering
# options: --dither fs alone is today's diffusion byte for byte, every
# kernel gives palette entries only, and option mixes that make no sense
# are refused. Pictures come from ImageMagick's built-in images.
set -uo pipefail
# shellcheck source=tests/support/batch.sh
source "$(dirname "${BASH_SOURCE[0]}")/support/batch.sh"
command -v convert >/dev/null || { echo "FAIL: convert (ImageMagick) is missing; scripts/install-deps.sh installs it" >&2; exit 1; }

convert rose: "$work/rose.bmp"

# --- --dither fs at its defaults is --reduce diffusion ------------------------
for colors in "--colors bw" "--colors 8" "--palette web16" ""; do
  # shellcheck disable=SC2086
  run_batch 0 "diffusion $colors" --reduce diffusion $colors --save "$work/a.bmp" "$work/rose.bmp"
  # shellcheck disable=SC2086
  run_batch 0 "dither fs $colors" --dither fs $colors --save "$work/b.bmp" "$work/rose.bmp"
  cmp -s "$work/a.bmp" "$work/b.bmp" || fail "--dither fs $colors differs from --reduce diffusion"
done

# --- every kernel gives entries of the palette, and a picture of its own -------
for kernel in fs jjn stucki atkinson burkes sierra3 sierra2 sierra-lite ordered; do
  run_batch 0 "$kernel" --palette web16 --dither $kernel --serpentine --strength 80 --save "$work/$kernel.bmp" "$work/rose.bmp"
  extra=$(convert "$work/$kernel.bmp" -format '%c' histogram:info:- | grep -o '#[0-9A-F]\{6\}' |
    grep -v -x -e '#000000' -e '#C0C0C0' -e '#808080' -e '#FFFFFF' -e '#800000' -e '#FF0000' -e '#800080' \
      -e '#FF00FF' -e '#008000' -e '#00FF00' -e '#808000' -e '#FFFF00' -e '#000080' -e '#0000FF' -e '#008080' -e '#00FFFF')
  [ -z "$extra" ] || fail "$kernel: colors not in web16: $extra"
done
cmp -s "$work/jjn.bmp" "$work/atkinson.bmp" && fail "jjn and atkinson gave one picture"
run_batch 0 "fs plain" --palette web16 --dither fs --save "$work/plain.bmp" "$work/rose.bmp"
cmp -s "$work/fs.bmp" "$work/plain.bmp" && fail "--serpentine --strength 80 changed nothing"

# --- refused mixes -------------------------------------------------------------
run_batch 2 "unknown kernel" --dither floyd "$work/rose.bmp"
run_batch 2 "serpentine alone" --serpentine "$work/rose.bmp"
run_batch 2 "strength alone" --strength 50 "$work/rose.bmp"
for strength in -1 101 50.5 x; do
  run_batch 2 "strength $strength" --dither fs --strength "$strength" "$work/rose.bmp"
done
run_batch 2 "dither and simple" --dither jjn --reduce simple "$work/rose.bmp"
grep -q -- '--reduce simple' "$work/err" || fail "dither and simple: the message does not name --reduce simple"

finish "dither batch checks"
