#!/usr/bin/env bash
# Installs what is needed (as root), builds Tesserin and starts the desktop
# program. Without a display it says so and converts the sample picture with
# the command-line tool instead. Run as root on Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
if [ "$(id -u)" = 0 ]; then
  bash scripts/install-deps.sh
else
  echo "run.sh: not root, so no Debian packages are installed (scripts/install-deps.sh as root installs them)."
fi

# Only the program and the command-line tool: the tests and benchmarks, and
# GoogleTest and Google Benchmark with them, are left out.
build=${BUILD_DIR:-$root/build-run}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSERIN_BUILD_TESTS=OFF -DTESSERIN_BUILD_BENCH=OFF >/dev/null

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  cmake --build "$build" --target tesserin -j"$(nproc)"
  exec "$build/app/tesserin" "$@"
fi

echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): converting the sample with $build/batch/tesserin-batch instead of starting tesserin."
cmake --build "$build" --target tesserin-batch -j"$(nproc)"
out=${OUT_DIR:-$root/out}
mkdir -p "$out"
"$build/batch/tesserin-batch" --mode 0 --csv "$out/sample.csv" tests/fixtures/sample.bmp
echo "Wrote $out/sample.csv: the kanji color name of every pixel of tests/fixtures/sample.bmp"
echo "(Shift_JIS, one line per row). First line as UTF-8:"
head -n 1 "$out/sample.csv" | iconv -f CP932 -t UTF-8 || true
