#!/usr/bin/env bash
# Installs what is needed, builds everything with warnings as errors, starts a
# private print server and runs every test; then runs the picture reader
# fuzzer for a bounded time. Run as root on Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
[ "$(id -u)" = 0 ] && bash scripts/install-deps.sh

build=${BUILD_DIR:-$root/build-test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSERIN_WERROR=ON
cmake --build "$build" -j"$(nproc)"

# A private CUPS server with a cups-pdf queue as the default printer: the
# printing tests print through it for real and read the PDFs it writes.
if [ -f tests/cups/cups.sh ]; then
  # shellcheck source=/dev/null
  source tests/cups/cups.sh
  cups_start "$build/cups"
  trap 'cups_stop' EXIT
fi

status=0
(cd "$build" && ctest --output-on-failure -j2 --timeout 600) || status=$?

# The fuzzer needs clang; it gets its own build folder.
if [ -f tests/fuzz/CMakeLists.txt ] && command -v clang++ >/dev/null; then
  fuzz=${FUZZ_DIR:-$root/build-fuzz}
  CC=clang CXX=clang++ cmake -S . -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESSERIN_FUZZ=ON -DTESSERIN_BUILD_UI=OFF -DTESSERIN_BUILD_BENCH=OFF
  cmake --build "$fuzz" --target picture_reader_fuzzer -j"$(nproc)"
  bash tests/fuzz/run.sh "$fuzz" "${FUZZ_SECONDS:-60}" || status=1
fi
exit $status
