#!/usr/bin/env bash
# tesserin-batch ($TESSERIN_BATCH) as a command-line tool: --version, empty
# output names, - for the standard input and output, the man page, several
# inputs with output name templates and --jobs, one failing input among
# many, and the progress line on a terminal.
set -uo pipefail
batch=${TESSERIN_BATCH:?TESSERIN_BATCH must name the tesserin-batch program}
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
for tool in convert script cmake; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is needed by this test" >&2; exit 1; }
done
# script needs a pseudo-terminal; without one the progress case below would
# wait on its FIFO until ctest's time-out instead of failing.
script -qec true /dev/null >/dev/null 2>&1 || { echo "FAIL: script cannot open a pseudo-terminal here" >&2; exit 1; }

# run_batch CODE NAME ARGS...: runs the tool, checks its exit status; stdout
# is left in $work/out, stderr in $work/err.
run_batch() {
  local want=$1 name=$2; shift 2
  "$batch" "$@" >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" = "$want" ] || fail "$name: exit $got, want $want ($(head -c 300 "$work/err"))"
}

# Small pictures of different sizes, so that outputs cannot be mixed up.
mkdir -p "$work/a" "$work/b"
convert -size 3x2 xc:red "BMP3:$work/a/red.bmp"
convert -size 4x1 xc:white "BMP3:$work/a/white.bmp"
convert -size 2x3 xc:blue "BMP3:$work/b/red.bmp" # same name as a/red.bmp, another folder
convert -size 5x4 gradient:red-blue -quality 90 "$work/a/grad.jpg"
convert -size 3x2 xc:red "PNG24:$work/a/red.png"
printf 'not a picture' >"$work/a/text.bmp"
# csv_of PICTURE OUT: the CSV of one picture, made the ordinary way.
csv_of() { "$batch" --mode 2 --csv "$2" "$1" || fail "csv of $1"; }

# --- --version: the build's version ----------------------------------------
project_version=$(sed -n 's/^project(Tesserin VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$project_version" ] || fail "no project version found in CMakeLists.txt"
run_batch 0 "version" --version
[ "$(cat "$work/out")" = "tesserin-batch $project_version" ] || fail "--version printed '$(cat "$work/out")'"

# --- empty output names are usage errors, and nothing is written ----------
for option in --csv --save --chart --tiles; do
  (cd "$work" && "$batch" "$option" "" "$work/a/red.bmp" >"$work/out" 2>"$work/err")
  code=$?
  [ "$code" = 2 ] || fail "$option \"\": exit $code, want 2"
  [ "$(wc -l <"$work/err")" = 2 ] || fail "$option \"\": stderr is not the fault and a hint: $(cat "$work/err")"
  grep -q -- '--help' "$work/err" || fail "$option \"\": no hint to --help on stderr"
  grep -q -- "$option" "$work/err" || fail "$option \"\": the message does not name the option"
done

# --- - as INPUT: the standard input, a pipe included ----------------------
for picture in "$work/a/red.bmp" "$work/a/grad.jpg" "$work/a/red.png"; do
  csv_of "$picture" "$work/want.csv"
  for input in - /dev/stdin; do
    rm -f "$work/got.csv"
    cat "$picture" | "$batch" --mode 2 --csv "$work/got.csv" "$input" 2>"$work/err" ||
      fail "$(basename "$picture") piped to $input: $(cat "$work/err")"
    cmp -s "$work/want.csv" "$work/got.csv" || fail "$(basename "$picture") piped to $input: another CSV"
  done
  "$batch" --mode 2 --csv "$work/got.csv" - <"$picture" || fail "$(basename "$picture") redirected to -"
  cmp -s "$work/want.csv" "$work/got.csv" || fail "$(basename "$picture") redirected to -: another CSV"
done

# --- PNG: read by its content like the others, saved for a .png name -----
csv_of "$work/a/red.bmp" "$work/want.csv"
csv_of "$work/a/red.png" "$work/got.csv"
cmp -s "$work/want.csv" "$work/got.csv" || fail "a red PNG reads other pixels than a red BMP"
run_batch 0 "save png" --save "$work/saved.PNG" "$work/a/grad.jpg"
[ "$(head -c 4 "$work/saved.PNG" | xxd -p)" = 89504e47 ] || fail "a .PNG name is not saved as PNG"
csv_of "$work/a/grad.jpg" "$work/want.csv"
csv_of "$work/saved.PNG" "$work/got.csv"
cmp -s "$work/want.csv" "$work/got.csv" || fail "the saved PNG reads back other pixels"

# --- - as an output: the standard output holds that output and nothing else
csv_of "$work/a/grad.jpg" "$work/want.csv"
run_batch 0 "csv to stdout" --mode 2 --csv - "$work/a/grad.jpg"
cmp -s "$work/want.csv" "$work/out" || fail "--csv - wrote other bytes than --csv FILE"
"$batch" --save "$work/want.bmp" "$work/a/grad.jpg" || fail "save to a file"
run_batch 0 "save to stdout" --save - --csv "$work/side.csv" "$work/a/grad.jpg"
cmp -s "$work/want.bmp" "$work/out" || fail "--save - wrote other bytes than --save FILE.bmp"
cat "$work/a/red.bmp" | "$batch" --mode 2 --csv - - >"$work/out" 2>"$work/err" || fail "stdin to stdout"
csv_of "$work/a/red.bmp" "$work/want.csv"
cmp -s "$work/want.csv" "$work/out" || fail "stdin to stdout: another CSV"
run_batch 2 "two outputs to stdout" --csv - --save - "$work/a/red.bmp"
[ -s "$work/out" ] && fail "two outputs to stdout: something was written"
run_batch 2 "stdin twice" --csv "$work/x.csv" - -

# --- the man page: installed, and naming every option of --help -----------
build_dir=$(cd "$(dirname "$batch")/.." && pwd)
if cmake --install "$build_dir" --prefix "$work/prefix" >"$work/install.log" 2>&1; then
  man_page=$work/prefix/share/man/man1/tesserin-batch.1
  [ -f "$man_page" ] || fail "the man page is not installed"
else
  fail "cmake --install failed: $(tail -n 3 "$work/install.log")"
  man_page=$source_dir/batch/tesserin-batch.1
fi
run_batch 0 "help" --help
options=$(grep -o -- '--[a-z][a-z-]*' "$work/out" | sort -u)
[ "$(echo "$options" | wc -l)" -gt 10 ] || fail "help lists too few options: $options"
sed 's/\\-/-/g' "$man_page" >"$work/man.txt"
for option in $options; do
  grep -q -- "$option\b" "$work/man.txt" || fail "the man page does not describe $option"
done

# --- Qt GUI is loaded only by a run that draws, also once installed --------
# The dynamic loader names every library it starts (LD_DEBUG=libs).
loaded_gui() {
  LD_DEBUG=libs "$@" >/dev/null 2>"$work/libs.log"
  grep -q 'calling init: .*libQt6Gui' "$work/libs.log"
}
for tool in "$batch" "$work/prefix/bin/tesserin-batch"; do
  [ -x "$tool" ] || { fail "$tool is missing"; continue; }
  loaded_gui "$tool" --mode 2 --csv "$work/gui.csv" "$work/a/red.bmp" && fail "$tool: a CSV run loaded Qt GUI"
  [ -s "$work/gui.csv" ] || fail "$tool: no CSV"
  rm -f "$work/gui.pdf"
  loaded_gui "$tool" --chart "$work/gui.pdf" "$work/a/red.bmp" || fail "$tool: a chart run did not load Qt GUI"
  [ "$(head -c 5 "$work/gui.pdf" 2>/dev/null)" = "%PDF-" ] || fail "$tool: no chart PDF"
done
# Without its drawing module the tool still does everything else, and a
# drawing run fails with a message instead of crashing.
mkdir -p "$work/alone"
cp "$batch" "$work/alone/"
"$work/alone/tesserin-batch" --mode 2 --csv "$work/alone.csv" "$work/a/red.bmp" || fail "CSV without the drawing module"
cmp -s "$work/alone.csv" "$work/gui.csv" || fail "CSV without the drawing module differs"
"$work/alone/tesserin-batch" --tiles "$work/alone.pdf" "$work/a/red.bmp" >"$work/out" 2>"$work/err"
code=$?
[ "$code" = 1 ] || fail "tiles without the drawing module: exit $code, want 1"
grep -q 'drawing module' "$work/err" || fail "tiles without the drawing module: $(head -c 300 "$work/err")"
[ -e "$work/alone.pdf" ] && fail "tiles without the drawing module wrote a file"

# --- several inputs: templates, --jobs ------------------------------------
inputs=("$work/a/red.bmp" "$work/a/white.bmp" "$work/b/red.bmp" "$work/a/grad.jpg")
for jobs in 1 2 3; do
  rm -rf "$work/out-$jobs"; mkdir "$work/out-$jobs"
  run_batch 0 "--jobs $jobs" --jobs "$jobs" --mode 2 --csv "$work/out-$jobs/{n}-{name}.csv" \
    --save '{dir}/{name}-copy.bmp' "${inputs[@]}"
  [ -s "$work/err" ] && fail "--jobs $jobs: unexpected stderr: $(cat "$work/err")"
  for ((i = 0; i < ${#inputs[@]}; i++)); do
    name=$(basename "${inputs[$i]}"); name=${name%.*}
    csv_of "${inputs[$i]}" "$work/want.csv"
    cmp -s "$work/want.csv" "$work/out-$jobs/$((i + 1))-$name.csv" || fail "--jobs $jobs: CSV of input $((i + 1))"
    [ "$(head -c 2 "$(dirname "${inputs[$i]}")/$name-copy.bmp")" = BM ] || fail "--jobs $jobs: {dir}/{name} save"
  done
done
run_batch 2 "--jobs 0" --jobs 0 "$work/a/red.bmp"

# Templates that would make two inputs write one file are refused before
# any work: not even the other, distinct outputs are written.
while IFS='|' read -r name template; do
  rm -rf "$work/t"; mkdir "$work/t"
  run_batch 2 "$name" --csv "$work/t/$template" --save "$work/t/{n}.bmp" "$work/a/red.bmp" "$work/b/red.bmp"
  grep -q 'more than once' "$work/err" || fail "$name: no message naming the clash: $(head -n 1 "$work/err")"
  [ -z "$(ls "$work/t")" ] || fail "$name: files were written: $(ls "$work/t")"
done <<EOT
no placeholder|all.csv
same name, other folders|{name}.csv
EOT
run_batch 2 "two options, one file" --csv "$work/t/same" --save "$work/t/same" "$work/a/red.bmp"

# One failing input among many: the others are done, each failure is one
# line naming its input, and the exit status is 1.
rm -rf "$work/f"; mkdir "$work/f"
run_batch 1 "failures among many" --jobs 2 --mode 2 --csv "$work/f/{n}.csv" \
  "$work/a/red.bmp" "$work/a/missing.bmp" "$work/a/white.bmp" "$work/a/text.bmp" "$work/a/grad.jpg"
[ "$(wc -l <"$work/err")" = 2 ] || fail "failures among many: stderr is not two lines: $(cat "$work/err")"
grep -q "^$work/a/missing.bmp: ファイルが見つかりません\$" "$work/err" || fail "the missing input is not named: $(cat "$work/err")"
grep -q "^$work/a/text.bmp: " "$work/err" || fail "the damaged input is not named: $(cat "$work/err")"
for n in 1 3 5; do [ -s "$work/f/$n.csv" ] || fail "failures among many: input $n was not done"; done
for n in 2 4; do [ -e "$work/f/$n.csv" ] && fail "failures among many: a CSV for failed input $n"; done

# --- messages say what and where, on one line ------------------------------
# expect_line NAME WANT: stderr of the last run is exactly the line WANT.
expect_line() {
  [ "$(cat "$work/err")" = "$2" ] || fail "$1: stderr '$(cat "$work/err")', want '$2'"
}
red=$work/a/red.bmp
"$batch" --mode 2 --csv - "$red" >/dev/full 2>"$work/err"; code=$?
[ "$code" = 1 ] || fail "full standard output: exit $code"
expect_line "full standard output" "$red: -: 書き込みに失敗しました (ディスクがいっぱいです)"
"$batch" --mode 2 --csv - "$red" >&- 2>"$work/err"; code=$?
[ "$code" = 1 ] || fail "closed standard output: exit $code"
expect_line "closed standard output" "$red: -: 書き込みに失敗しました (出力先が閉じられています)"
# A reader that ends early: with SIGPIPE ignored (as a caller may leave it)
# the write fails with EPIPE, which has words of its own.
convert -size 2000x2000 xc:red "BMP3:$work/big.bmp"
(trap '' PIPE; "$batch" --mode 2 --csv - "$work/big.bmp" 2>"$work/err" | head -c 1 >/dev/null; exit "${PIPESTATUS[0]}"); code=$?
[ "$code" = 1 ] || fail "gone reader: exit $code"
expect_line "gone reader" "$work/big.bmp: -: 書き込みに失敗しました (出力を読む側が先に終了しました)"
# --version like any other write.
for target in /dev/full closed; do
  if [ "$target" = closed ]; then "$batch" --version >&- 2>"$work/err"; else "$batch" --version >"$target" 2>"$work/err"; fi
  code=$?
  [ "$code" = 1 ] || fail "--version to $target: exit $code"
  [ -s "$work/err" ] || fail "--version to $target: no message"
done
# A line break in a file name stays inside the one message line.
printf 'not a picture' >"$work/a/two
lines.bmp"
run_batch 1 "newline in a name" --csv "$work/n.csv" "$work/a/two
lines.bmp"
expect_line "newline in a name" "$work/a/two?lines.bmp: BMP、JPEG、PNG のどのファイルでもありません"
# An output in a missing folder is named, after its input.
run_batch 1 "missing output folder" --csv "$work/no/such/out.csv" "$red"
expect_line "missing output folder" "$red: $work/no/such/out.csv: 不正なファイル名です"
# A mistyped template is a usage error, not part of a literal name.
(cd "$work" && "$batch" --csv '{nam}.csv' "$red" "$work/a/white.bmp" >"$work/out" 2>"$work/err"); code=$?
[ "$code" = 2 ] || fail "unknown template: exit $code"
grep -q -- '{nam}' "$work/err" || fail "unknown template: not named: $(cat "$work/err")"
[ -e "$work/{nam}.csv" ] && fail "unknown template: a file named by it was written"

# --- the progress line: on a terminal, after a second, not with --quiet ---
# The input is a FIFO that gets its picture only after 1.5 s, so the run
# surely lasts more than a second.
for quiet in "" --quiet; do
  rm -f "$work/slow" "$work/slow.csv"; mkfifo "$work/slow"
  (sleep 1.5; cat "$work/a/red.bmp" >"$work/slow") &
  writer=$!
  script -qec "'$batch' $quiet --csv '$work/slow-{n}.csv' '$work/slow' '$work/a/white.bmp'" /dev/null >"$work/tty" 2>&1
  code=$?
  # A run that never opened the FIFO leaves its writer blocked: take its
  # bytes, so the test fails instead of hanging.
  kill -0 "$writer" 2>/dev/null && timeout 10 cat "$work/slow" >/dev/null
  wait "$writer"
  [ "$code" = 0 ] || fail "progress ${quiet:-shown}: exit $code: $(cat "$work/tty")"
  if [ -z "$quiet" ]; then
    grep -q 'tesserin-batch: [0-9]/2' "$work/tty" || fail "no progress line on a terminal: $(cat -v "$work/tty")"
  else
    grep -q 'tesserin-batch:' "$work/tty" && fail "a progress line despite --quiet: $(cat -v "$work/tty")"
  fi
done

if ((failures)); then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "all batch command-line checks passed"
