#!/usr/bin/env bash
# Installs what is needed (as root), builds the batch tool and converts the
# sample picture into its color text CSV. Run as root on Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
[ "$(id -u)" = 0 ] && bash scripts/install-deps.sh

build=${BUILD_DIR:-$root/build-run}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target tesserin-batch -j"$(nproc)"

out=${OUT_DIR:-$root/out}
mkdir -p "$out"
"$build/batch/tesserin-batch" --mode 0 --csv "$out/sample.csv" tests/fixtures/sample.bmp
echo "Wrote $out/sample.csv: the kanji color name of every pixel of tests/fixtures/sample.bmp"
echo "(Shift_JIS, one line per row). First line as UTF-8:"
head -n 1 "$out/sample.csv" | iconv -f CP932 -t UTF-8 || true
