# shellcheck shell=bash
# What the shell tests of tesserin-batch share. Source it at the top:
#   $batch        the program under test, named by TESSERIN_BATCH
#   $source_dir   the source tree
#   $work         a fresh folder, removed when the test ends
#   fail MSG...   reports one failure and counts it in $failures
#   run_batch CODE NAME ARGS...
#                 runs the tool and checks its exit status; stdout is left
#                 in $work/out, stderr in $work/err
#   finish WHAT   ends the test: exit 1 after the count of failures, else
#                 "all WHAT passed"
batch=${TESSERIN_BATCH:?TESSERIN_BATCH must name the tesserin-batch program}
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

run_batch() {
  local want=$1 name=$2; shift 2
  "$batch" "$@" >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" = "$want" ] || fail "$name: exit $got, want $want ($(head -c 300 "$work/err"))"
}

finish() {
  if ((failures)); then
    echo "$failures failure(s)" >&2
    exit 1
  fi
  echo "all $1 passed"
  exit 0
}
