#!/usr/bin/env bash
# tesserin-batch saves that must be written in place (a CSV with a second
# name) on a full disk and under a stop signal: the file is either wholly
# old or wholly new, never cut. Needs root, to mount a small tmpfs.
set -uo pipefail
batch=${TESSERIN_BATCH:?TESSERIN_BATCH must name the tesserin-batch program}
work=$(mktemp -d)
disk=$work/disk
cleanup() {
  mountpoint -q "$disk" && umount -l "$disk"
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
for tool in convert mount mountpoint; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is needed by this test" >&2; exit 1; }
done
mkdir "$disk"
mount -t tmpfs -o size=2m tesserin-test "$disk" 2>"$work/mount.err" || {
  echo "FAIL: cannot mount a 2 MB tmpfs at $disk (run as root): $(cat "$work/mount.err")" >&2
  exit 1
}

# A picture whose CSV of values and positions is about 13 MB, far more
# than the disk holds.
convert -size 1000x600 gradient:red-blue "BMP3:$work/big.bmp" || { echo "FAIL: convert" >&2; exit 1; }
"$batch" --mode 3 --csv "$work/want.csv" "$work/big.bmp" || fail "the reference CSV"
[ "$(stat -c %s "$work/want.csv")" -gt $((8 << 20)) ] || fail "the reference CSV is smaller than the test needs"

# --- a full disk: the hard-linked CSV keeps its old content ---------------
head -c 300000 /dev/zero | tr '\0' 'o' >"$disk/out.csv"
ln "$disk/out.csv" "$disk/second.csv"
cp "$disk/out.csv" "$work/old.csv"
"$batch" --mode 3 --csv "$disk/out.csv" "$work/big.bmp" >"$work/out" 2>"$work/err"
code=$?
[ "$code" = 1 ] || fail "full disk: exit $code, want 1"
[ -s "$work/err" ] || fail "full disk: no message"
cmp -s "$work/old.csv" "$disk/out.csv" || fail "full disk: the CSV changed ($(stat -c %s "$disk/out.csv") bytes)"
cmp -s "$work/old.csv" "$disk/second.csv" || fail "full disk: the second name changed"
[ "$(ls -A "$disk")" = "$(printf 'out.csv\nsecond.csv')" ] || fail "full disk: other files left: $(ls -A "$disk")"
umount "$disk"

# --- a stop signal while the hard-linked CSV changes: all of it is written -
# The signal is sent as soon as the file's size moves. On a busy machine the
# tool may finish before this shell gets to send it (exit 0 with the whole
# CSV): that round proves nothing, so it is tried again, a few times at most.
for signal in TERM INT HUP; do
  for attempt in 1 2 3 4 5 6 7 8; do
    rm -f "$work/out.csv" "$work/second.csv"
    printf 'old\r\n' >"$work/out.csv"
    ln "$work/out.csv" "$work/second.csv"
    # Without job control a background job starts with SIGINT ignored.
    set -m
    "$batch" --mode 3 --csv "$work/out.csv" "$work/big.bmp" 2>"$work/err" &
    pid=$!
    set +m
    while kill -0 "$pid" 2>/dev/null && [ "$(stat -c %s "$work/out.csv")" = 5 ]; do :; done
    kill -"$signal" "$pid" 2>/dev/null
    wait "$pid"
    code=$?
    if [ "$code" = 0 ] && cmp -s "$work/want.csv" "$work/second.csv" && [ "$attempt" -lt 8 ]; then
      continue
    fi
    break
  done
  [ "$code" = $((128 + $(kill -l "$signal"))) ] || fail "$signal during the write: exit $code, not ended by the signal (in $attempt tries)"
  if cmp -s "$work/want.csv" "$work/second.csv"; then
    :
  else
    fail "$signal during the write: the CSV holds $(stat -c %s "$work/second.csv") of $(stat -c %s "$work/want.csv") bytes"
  fi
  [ "$(ls -A "$work" | grep -c '^\.')" = 0 ] || fail "$signal during the write: left $(ls -A "$work" | grep '^\.')"
done

if ((failures)); then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "all in-place save checks passed"
