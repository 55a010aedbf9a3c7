#!/usr/bin/env bash
# Installs what is needed (as root), builds everything with warnings as
# errors and runs every test; then runs the picture reader fuzzer for a
# bounded time. ctest starts and stops the private print server the printing
# tests use (tests/cups). Meant for root on Debian 12; as another user it
# installs nothing, runs what it can and says what it could not run, and the
# printing tests fail, since the print server needs root.
# Exits non-zero when anything failed or could not run.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
root=$PWD

if [ "$(id -u)" = 0 ]; then
  bash scripts/install-deps.sh || { echo "test.sh: installing the Debian packages failed" >&2; exit 1; }
else
  echo "test.sh: not root, so no Debian packages are installed (scripts/install-deps.sh as root installs them)."
fi

build=${BUILD_DIR:-$root/build-test}
if ! cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSERIN_WERROR=ON \
   || ! cmake --build "$build" -j"$(nproc)"; then
  echo "test.sh: the build failed; no test was run" >&2
  exit 1
fi

status=0
problems=()
(cd "$build" && ctest --output-on-failure -j2 --timeout 600) || {
  status=1
  problems+=("some tests failed or did not run (see the ctest summary above)")
}

# The fuzzer needs clang; it gets its own build folder.
if command -v clang++ >/dev/null; then
  fuzz=${FUZZ_DIR:-$root/build-fuzz}
  if CC=clang CXX=clang++ cmake -S . -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
       -DTESSERIN_FUZZ=ON -DTESSERIN_BUILD_UI=OFF -DTESSERIN_BUILD_BENCH=OFF \
     && cmake --build "$fuzz" --target picture_reader_fuzzer -j"$(nproc)"; then
    bash tests/fuzz/run.sh "$fuzz" "${FUZZ_SECONDS:-60}" || {
      status=1
      problems+=("the picture reader fuzzer failed")
    }
  else
    status=1
    problems+=("the picture reader fuzzer did not build")
  fi
else
  status=1
  problems+=("the picture reader fuzzer did not run: clang++ is missing (packages clang and libclang-rt-14-dev)")
fi

echo
if ((status == 0)); then
  echo "test.sh: every test passed and the fuzzer found nothing"
else
  for line in "${problems[@]}"; do echo "test.sh: $line" >&2; done
  if [ "$(id -u)" != 0 ]; then
    echo "test.sh: not root: the printing tests need the private print server, which needs root" >&2
  fi
fi
exit $status
