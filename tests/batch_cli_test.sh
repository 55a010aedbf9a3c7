#!/usr/bin/env bash
# tesserin-batch ($TESSERIN_BATCH) as a command-line tool: --version, empty
# output names, - for the standard input and output, the man page, several
# inputs with output name templates and --jobs, one failing input among
# many, outputs that are inputs under another name, braces in input names,
# the standard output by its other names, and a stopped drawing run.
set -uo pipefail
# shellcheck source=tests/support/batch.sh
source "$(dirname "${BASH_SOURCE[0]}")/support/batch.sh"
for tool in convert script cmake; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is needed by this test" >&2; exit 1; }
done
# script needs a pseudo-terminal; without one the progress case below would
# wait on its FIFO until ctest's time-out instead of failing.
script -qec true /dev/null >/dev/null 2>&1 || { echo "FAIL: script cannot open a pseudo-terminal here" >&2; exit 1; }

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

# No output may be an input under any of its names: the run is refused
# before any work, with one message, and every input stays as it was.
make_io() {
  rm -rf "$work/io"; mkdir -p "$work/io/d"
  cp "$work/a/red.bmp" "$work/io/d/p.bmp"
  cp "$work/a/white.bmp" "$work/io/d/p2.bmp"
  ln -s d "$work/io/linked"
  ln "$work/io/d/p.bmp" "$work/io/d/hard.bmp"
  printf 'GIMP Palette\n255 0 0 red\n' >"$work/io/d/pal.gpl"
  cp "$work/io/d/p.bmp" "$work/io/p.orig"; cp "$work/io/d/p2.bmp" "$work/io/p2.orig"
}
while IFS='|' read -r name args; do
  make_io
  eval "set -- $args"
  (cd "$work/io" && "$batch" "$@" <d/p.bmp >"$work/out" 2>"$work/err")
  code=$?
  [ "$code" = 2 ] || fail "$name: exit $code, want 2 ($(head -n 1 "$work/err"))"
  grep -q 'would overwrite the input' "$work/err" || fail "$name: no message naming the input: $(head -n 1 "$work/err")"
  cmp -s "$work/io/d/p.bmp" "$work/io/p.orig" || fail "$name: p.bmp changed"
  cmp -s "$work/io/d/p2.bmp" "$work/io/p2.orig" || fail "$name: p2.bmp changed"
  [ "$(ls "$work/io/d")" = "$(printf 'hard.bmp\np.bmp\np2.bmp\npal.gpl')" ] || fail "$name: files were written: $(ls "$work/io/d")"
  [ "$(cat "$work/io/d/pal.gpl")" = "$(printf 'GIMP Palette\n255 0 0 red')" ] || fail "$name: the palette changed"
done <<'EOT'
a template naming a later input|--jobs 1 --save '{dir}/{name}2.bmp' d/p.bmp d/p2.bmp
through a linked folder|--save linked/p.bmp d/p.bmp
through dot-dot|--mode 2 --csv d/../d/p.bmp d/p.bmp
a hard link|--save d/hard.bmp d/p.bmp
the standard input's file|--save d/p.bmp -
the palette|--palette d/pal.gpl --mode 0 --csv linked/pal.gpl d/p.bmp
EOT
# Two names for one output through a linked folder are one file.
make_io
run_batch 2 "one output, two names" --mode 2 --csv "$work/io/d/o.csv" --save "$work/io/linked/o.csv" "$work/io/d/p.bmp"
grep -q 'more than once' "$work/err" || fail "one output, two names: $(head -n 1 "$work/err")"
[ -e "$work/io/d/o.csv" ] && fail "one output, two names: a file was written"

# A line break in a name quoted by a usage error keeps the error one line.
nl_name="$work/io/d/two
lines.csv"
run_batch 2 "a line break in a clashing name" --mode 2 --csv "$nl_name" --save "$nl_name" "$work/io/d/p.bmp"
[ "$(wc -l <"$work/err")" = 2 ] || fail "a line break in a clashing name: not one line and the hint: $(cat "$work/err")"
grep -q 'two?lines.csv' "$work/err" || fail "a line break in a clashing name: not shown as ?: $(cat "$work/err")"

# Braces in an input's name are part of the name, never a field again.
rm -rf "$work/br"; mkdir -p "$work/br/in" "$work/br/out"
cp "$work/a/red.bmp" "$work/br/in/{n}{dir}.bmp"
run_batch 0 "braces in an input name" --mode 2 --csv "$work/br/out/{name}.csv" "$work/br/in/{n}{dir}.bmp"
[ "$(ls "$work/br/out")" = '{n}{dir}.csv' ] || fail "braces in an input name: wrote $(ls "$work/br/out")"

# The standard output by its other names, and a process substitution pipe.
csv_of "$work/a/grad.jpg" "$work/want.csv"
"$batch" --mode 2 --csv /dev/stdout "$work/a/grad.jpg" 2>"$work/err" | cat >"$work/got.csv"
cmp -s "$work/want.csv" "$work/got.csv" || fail "--csv /dev/stdout into a pipe: $(head -n 1 "$work/err")"
rm -f "$work/sub.csv"
"$batch" --mode 2 --csv >(cat >"$work/sub.csv") "$work/a/grad.jpg" 2>"$work/err" || fail "--csv >(...): $(head -n 1 "$work/err")"
for _ in $(seq 50); do cmp -s "$work/want.csv" "$work/sub.csv" && break; sleep 0.1; done
cmp -s "$work/want.csv" "$work/sub.csv" || fail "--csv >(...): another CSV"

# A drawing run stopped by a signal leaves no folder of its own behind (its
# private runtime folder). The input is a FIFO that never gets a picture.
for signal in TERM HUP; do
  rm -rf "$work/tmpdir" "$work/never"; mkdir "$work/tmpdir"; mkfifo "$work/never"
  env -u XDG_RUNTIME_DIR TMPDIR="$work/tmpdir" "$batch" --chart "$work/never.pdf" "$work/never" 2>"$work/err" &
  pid=$!
  for _ in $(seq 100); do [ -n "$(ls "$work/tmpdir")" ] && break; sleep 0.1; done
  [ -n "$(ls "$work/tmpdir")" ] || fail "chart stopped by $signal: no runtime folder was made"
  kill -"$signal" "$pid"
  wait "$pid"
  code=$?
  [ "$code" -gt 128 ] || fail "chart stopped by $signal: exit $code"
  [ -z "$(ls -A "$work/tmpdir")" ] || fail "chart stopped by $signal: left $(ls -A "$work/tmpdir")"
done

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

finish "batch command-line checks"
