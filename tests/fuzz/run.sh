#!/usr/bin/env bash
# Runs the picture reader fuzzer for a bounded time, starting from a few tiny
# BMP, JPEG and PNG files made here. Exits non-zero when the fuzzer finds a crash;
# the input that caused it is kept in <build>/fuzz-artifacts.
# Usage: run.sh <fuzz build folder> [seconds]
set -euo pipefail
build=${1:?usage: run.sh <fuzz build folder> [seconds]}
seconds=${2:-60}

fuzzer=$(find "$build" -name picture_reader_fuzzer -type f -perm -u+x | head -n 1)
if [ -z "$fuzzer" ]; then
  echo "picture_reader_fuzzer not found under $build" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
corpus=$work/corpus
mkdir -p "$corpus"

# A 7 x 5 color picture and a 9 x 4 gray one, as plain PNM.
{
  printf 'P6\n7 5\n255\n'
  for ((i = 0; i < 35; i++)); do printf "\\$(printf %03o $((i * 7 % 256)))\\$(printf %03o $((255 - i * 5)))\\$(printf %03o $((i * 37 % 256)))"; done
} >"$work/color.ppm"
{
  printf 'P5\n9 4\n255\n'
  for ((i = 0; i < 36; i++)); do printf "\\$(printf %03o $((i * 7 % 256)))"; done
} >"$work/gray.pgm"

if command -v cjpeg >/dev/null; then
  cjpeg "$work/color.ppm" >"$corpus/baseline.jpg"
  cjpeg -progressive "$work/color.ppm" >"$corpus/progressive.jpg"
  cjpeg -sample 1x1 -restart 1 "$work/color.ppm" >"$corpus/restart.jpg"
  cjpeg -grayscale "$work/gray.pgm" >"$corpus/gray.jpg"
fi
if command -v ppmtobmp >/dev/null; then
  ppmtobmp "$work/color.ppm" >"$corpus/color24.bmp" 2>/dev/null
  ppmtobmp -bpp 8 "$work/color.ppm" >"$corpus/palette8.bmp" 2>/dev/null
  ppmtobmp -bpp 4 "$work/gray.pgm" >"$corpus/palette4.bmp" 2>/dev/null || true
  ppmtobmp -os2 "$work/color.ppm" >"$corpus/os2.bmp" 2>/dev/null
fi
if command -v convert >/dev/null; then
  convert "$work/color.ppm" -compress RLE "BMP3:$corpus/rle8.bmp" 2>/dev/null || true
  convert "$work/color.ppm" -define bmp:format=bmp4 "BMP:$corpus/v4.bmp" 2>/dev/null || true
  # PNG: 8-bit RGB, 16-bit RGBA, palette with transparency, 1-bit gray, interlaced.
  convert "$work/color.ppm" "PNG24:$corpus/rgb8.png" 2>/dev/null || true
  convert "$work/color.ppm" -alpha set -channel A -fx 0.5 "PNG64:$corpus/rgba16.png" 2>/dev/null || true
  convert "$work/color.ppm" -transparent black "PNG8:$corpus/palette.png" 2>/dev/null || true
  convert "$work/gray.pgm" -monochrome "$corpus/gray1.png" 2>/dev/null || true
  convert "$work/color.ppm" -interlace PNG "$corpus/interlaced.png" 2>/dev/null || true
fi
# Hostile seeds, so that mutations start next to the bombs a reader must
# refuse or pass over cheaply: compressed text and ICC chunks that inflate
# to megabytes, an image stream that goes on long after a 1 x 1 picture,
# headers of big pictures with a few bytes of data, and an RLE8 BMP at the
# fuzzer's pixel limit whose data runs out. Each stays under -max_len.
if ! command -v python3 >/dev/null; then
  echo "python3 is needed to make the hostile seeds" >&2
  exit 2
fi
python3 - "$corpus" <<'PY'
import struct, sys, zlib

out = sys.argv[1]

def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

def png(width, height, depth, color, interlace, *chunks):
    ihdr = chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, color, 0, 0, interlace))
    return b"\x89PNG\r\n\x1a\n" + ihdr + b"".join(chunks) + chunk(b"IEND", b"")

def zeros(count, prefix=b""):
    return zlib.compress(prefix + bytes(count), 9)

pixels = chunk(b"IDAT", zlib.compress(bytes([0, 200, 100, 50]), 9))
bomb = zeros(4 << 20)  # about 4 KiB
seeds = {
    "ztxt-bomb.png": png(1, 1, 8, 2, 0, *[chunk(b"zTXt", b"k\0\0" + bomb)] * 3, pixels),
    "itxt-bomb.png": png(1, 1, 8, 2, 0, chunk(b"iTXt", b"k\0\1\0\0\0" + bomb), pixels),
    "iccp-bomb.png": png(1, 1, 8, 2, 0, chunk(b"iCCP", b"icc\0\0" + bomb), pixels),
    "splt.png": png(1, 1, 8, 2, 0, chunk(b"sPLT", b"p\0\x08" + bytes(6 * 100)), pixels),
    "idat-bomb.png": png(1, 1, 8, 2, 0, chunk(b"IDAT", zeros(24 << 20, bytes([0, 1, 2, 3])))),
    "big-header.png": png(2048, 2048, 16, 6, 0, chunk(b"IDAT", zeros(64)[:12])),
    "big-header-interlaced.png": png(2048, 2048, 16, 6, 1, chunk(b"IDAT", zeros(64)[:12])),
    "wide-header.png": png(4 << 20, 1, 16, 6, 0, chunk(b"IDAT", zeros(64)[:12])),
}
width, height = 2048, 2048
palette = bytes(range(4)) * 256
data = (b"\xff\x07" * 8 + b"\x00\x00") * 40 + b"\x00\x02\x00\xff" * 6
offbits = 14 + 40 + len(palette)
seeds["rle8-no-end.bmp"] = (b"BM" + struct.pack("<IHHI", offbits + len(data), 0, 0, offbits)
                            + struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(data), 0, 0, 256, 0)
                            + palette + data)
for name, data in seeds.items():
    assert len(data) <= 65536, name
    with open(f"{out}/{name}", "wb") as f:
        f.write(data)
PY
# The words of the formats, so that mutations can make chunks and markers.
cat >"$work/formats.dict" <<'DICT'
"IHDR"
"PLTE"
"IDAT"
"IEND"
"tRNS"
"zTXt"
"iTXt"
"tEXt"
"iCCP"
"sPLT"
"\x89PNG\x0d\x0a\x1a\x0a"
"\xff\xd8"
"\xff\xd9"
"\xff\xda"
"\xff\xc4"
"\xff\xdb"
"\xff\xc0"
"\xff\xc2"
"BM"
"\x00\x01"
"\x00\x02"
DICT
echo "seed corpus: $(ls "$corpus" | tr '\n' ' ')"

artifacts=$build/fuzz-artifacts
mkdir -p "$artifacts"
status=0
"$fuzzer" "$corpus" -max_total_time="$seconds" -timeout=3 -rss_limit_mb=2048 -max_len=65536 -dict="$work/formats.dict" \
  -print_final_stats=1 -artifact_prefix="$artifacts/" || status=$?
if [ "$status" -ne 0 ]; then
  echo "picture_reader_fuzzer failed (exit $status); see $artifacts" >&2
fi
exit "$status"
