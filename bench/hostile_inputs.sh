#!/usr/bin/env bash
# Hostile inputs: files that promise far more than they hold (chunk bombs,
# image streams that go on after the picture, headers of huge pictures with
# no data behind them) and inputs that never end. Each must be refused or
# read within a time and a memory limit; the files are made here, none is
# kept in the repository.
# Usage: hostile_inputs.sh [path to tesserin-batch]
set -euo pipefail
tool=${1:-build/batch/tesserin-batch}
if [ ! -x "$tool" ]; then
  echo "hostile_inputs: no tesserin-batch at $tool" >&2
  exit 2
fi
for helper in python3 /usr/bin/time timeout; do
  if ! command -v "$helper" >/dev/null; then
    echo "hostile_inputs: $helper is needed" >&2
    exit 2
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import struct, sys, zlib

out = sys.argv[1]

def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

def ihdr(width, height, depth, color, interlace=0):
    return chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, color, 0, 0, interlace))

SIGNATURE = b"\x89PNG\r\n\x1a\n"

def small_picture():
    # 16 x 16 RGB, a gradient.
    raw = b"".join(b"\0" + bytes(v for x in range(16) for v in (x * 16, y * 16, 128)) for y in range(16))
    return ihdr(16, 16, 8, 2), chunk(b"IDAT", zlib.compress(raw, 9))

def write(name, data):
    with open(f"{out}/{name}", "wb") as f:
        f.write(data)

def zeros_stream(total, prefix=b""):
    # A zlib stream of prefix and then zeros up to total bytes, made in pieces.
    z = zlib.compressobj(9)
    parts = [z.compress(prefix)]
    block = bytes(1 << 20)
    left = total - len(prefix)
    while left > 0:
        n = min(left, len(block))
        parts.append(z.compress(block[:n]))
        left -= n
    parts.append(z.flush())
    return b"".join(parts)

head, idat = small_picture()
bomb = zeros_stream(8 << 20)
write("ztxt-bomb.png", SIGNATURE + head + b"".join(chunk(b"zTXt", b"Comment\0\0" + bomb) for _ in range(990))
      + idat + chunk(b"IEND", b""))
write("itxt-bomb.png", SIGNATURE + head + b"".join(chunk(b"iTXt", b"Comment\0\1\0\0\0" + bomb) for _ in range(990))
      + idat + chunk(b"IEND", b""))
write("iccp-bomb.png", SIGNATURE + head + chunk(b"iCCP", b"icc\0\0" + zeros_stream(64 << 20)) + idat
      + chunk(b"IEND", b""))
write("splt-many.png", SIGNATURE + head + b"".join(chunk(b"sPLT", b"p%d\0\x08" % i + bytes(6 * 20000)) for i in range(300))
      + idat + chunk(b"IEND", b""))
# A 1 x 1 picture whose image stream goes on to a gigabyte.
write("idat-bomb.png", SIGNATURE + ihdr(1, 1, 8, 2) + chunk(b"IDAT", zeros_stream(1 << 30, b"\0\x10\x20\x30"))
      + chunk(b"IEND", b""))
# Headers of huge 16-bit RGBA pictures with a few bytes of data behind them.
tiny = zlib.compress(b"\0" * 64)
write("huge-header.png", SIGNATURE + ihdr(16384, 8192, 16, 6) + chunk(b"IDAT", tiny[:12]) + chunk(b"IEND", b""))
write("huge-header-interlaced.png", SIGNATURE + ihdr(16384, 8192, 16, 6, 1) + chunk(b"IDAT", tiny[:12])
      + chunk(b"IEND", b""))
write("wide-header.png", SIGNATURE + ihdr(134217728, 1, 16, 6) + chunk(b"IDAT", tiny[:12]) + chunk(b"IEND", b""))
# An RLE8 BMP at the pixel limit whose data runs out without an end marker.
width, height = 16384, 8192
palette = b"".join(bytes((i, 255 - i, i // 2, 0)) for i in range(256))
data = b"\xff\x07" * 500
offbits = 14 + 40 + len(palette)
bmp = (b"BM" + struct.pack("<IHHI", offbits + len(data), 0, 0, offbits)
       + struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(data), 0, 0, 256, 0) + palette + data)
write("rle8-no-end.bmp", bmp)
# A 1 x 1 picture behind 100 MB of text chunks: passed over fast, but the
# file is held in memory while it is decoded; several read at once must not
# hold that many times over.
with open(f"{out}/text-heavy.png", "wb") as f:
    f.write(SIGNATURE + ihdr(1, 1, 8, 2))
    text = chunk(b"tEXt", b"Comment\0" + bytes(1 << 20))
    for _ in range(100):
        f.write(text)
    f.write(chunk(b"IDAT", zlib.compress(b"\0\1\2\3")) + chunk(b"IEND", b""))
# Small good pictures, read through a pipe that goes on with zeros forever.
head, idat = small_picture()
write("small.png", SIGNATURE + head + idat + chunk(b"IEND", b""))
rows = b"".join(bytes(v for x in range(16) for v in (x * 16, y * 16, 128)) for y in range(16))
write("small.bmp", b"BM" + struct.pack("<IHHI", 54 + len(rows), 0, 0, 54)
      + struct.pack("<IiiHHIIiiII", 40, 16, 16, 1, 24, 0, len(rows), 0, 0, 0, 0) + rows)
PY
# A good JPEG, written by the tool itself.
"$tool" --quiet --save "$work/small.jpg" "$work/small.bmp"

# names (several: all in one run) | how it is given (file, stdin, yes: the output of yes, then-zeros:
# the file and then endless zeros through a pipe) | options | exit status
# (0 read, 1 refused) | seconds | max resident MB
cases=(
  "ztxt-bomb.png|file||0|1|300"
  "itxt-bomb.png|file||0|1|300"
  "iccp-bomb.png|file||0|1|300"
  "splt-many.png|file||0|1|300"
  "idat-bomb.png|file||0|1|300"
  "huge-header.png|file||1|1|300"
  "huge-header-interlaced.png|file||1|1|300"
  "wide-header.png|file||1|1|300"
  "rle8-no-end.bmp|file||1|1|300"
  "/dev/zero|file||1|1|300"
  "/dev/urandom|file||1|1|300"
  "/dev/zero|stdin||1|1|300"
  "/dev/zero|stdin|--format png|1|1|300"
  "/dev/zero|stdin|--format jpeg|1|1|300"
  "/dev/zero|stdin|--format bmp|1|1|300"
  "-|yes||1|1|300"
  "small.png|then-zeros||0|1|300"
  "small.bmp|then-zeros||0|1|300"
  "small.jpg|then-zeros||0|1|300"
  "text-heavy.png text-heavy.png text-heavy.png text-heavy.png text-heavy.png text-heavy.png|file|--jobs 6|0|2|300"
  "huge-header-interlaced.png wide-header.png rle8-no-end.bmp idat-bomb.png ztxt-bomb.png /dev/zero|file|--jobs 6|1|1|300"
)

failures=0
printf '%-40s %-10s %8s %10s  %s\n' input given seconds "max RSS MB" result
for row in "${cases[@]}"; do
  IFS='|' read -r name given options expected seconds megabytes <<<"$row"
  paths=()
  for one in $name; do
    if [ "${one:0:1}" = / ]; then paths+=("$one"); else paths+=("$work/$one"); fi
  done
  path=${paths[0]}
  stats=$work/stats
  rm -f "$stats"
  # shellcheck disable=SC2086 # the options are words
  set +e
  case $given in
    file)
      timeout 60 /usr/bin/time -v -o "$stats" "$tool" --quiet $options "${paths[@]}" >/dev/null 2>"$work/stderr"
      status=$? ;;
    stdin)
      timeout 60 /usr/bin/time -v -o "$stats" "$tool" --quiet $options - <"$path" >/dev/null 2>"$work/stderr"
      status=$? ;;
    yes)
      yes | timeout 60 /usr/bin/time -v -o "$stats" "$tool" --quiet $options - >/dev/null 2>"$work/stderr"
      status=${PIPESTATUS[1]} ;;
    then-zeros)
      cat "$path" /dev/zero 2>/dev/null |
        timeout 60 /usr/bin/time -v -o "$stats" "$tool" --quiet $options - >/dev/null 2>"$work/stderr"
      status=${PIPESTATUS[1]} ;;
  esac
  set -e
  [ ${#paths[@]} -eq 1 ] || name="${#paths[@]} inputs at once"
  name="$name $options"
  if [ ! -s "$stats" ]; then
    printf '%-40s %-10s %8s %10s  FAIL (no statistics, exit %s)\n' "$name" "$given" - - "$status"
    failures=$((failures + 1))
    continue
  fi
  elapsed=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$stats" |
    awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
  rss=$(($(sed -n 's/.*Maximum resident set size (kbytes): //p' "$stats") / 1024))
  verdict=ok
  if awk -v e="$elapsed" -v l="$seconds" 'BEGIN { exit !(e > l) }'; then verdict="FAIL (over ${seconds} s)"; fi
  if [ "$rss" -gt "$megabytes" ]; then verdict="FAIL (over ${megabytes} MB)"; fi
  if grep -q "Command terminated by signal" "$stats"; then verdict="FAIL (killed)"; fi
  if [ "$status" != "$expected" ]; then verdict="FAIL (exit $status, not $expected)"; fi
  [ "$verdict" = ok ] || failures=$((failures + 1))
  printf '%-40s %-10s %8s %10s  %s (exit %s: %s)\n' "$name" "$given" "$elapsed" "$rss" "$verdict" "$status" \
    "$(head -n 1 "$work/stderr" | sed "s|$work/||")"
done
if [ "$failures" -gt 0 ]; then
  echo "hostile_inputs: $failures case(s) over their limits" >&2
  exit 1
fi
