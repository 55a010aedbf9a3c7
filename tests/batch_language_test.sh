#!/usr/bin/env bash
# tesserin-batch ($TESSERIN_BATCH) in the user's language: under C and
# English locales the help is today's English, byte for byte, under a
# Japanese one it is Japanese; the messages follow the same rule (the work's
# messages are written in Japanese and have an English translation, the
# usage errors the other way round); the outputs are the same in every
# language, and a run that draws nothing still does without Qt GUI. Qt reads
# the locale variables itself, so none of this needs the locales installed.
set -uo pipefail
# shellcheck source=tests/support/batch.sh
source "$(dirname "${BASH_SOURCE[0]}")/support/batch.sh"
command -v convert >/dev/null || { echo "FAIL: convert is needed by this test" >&2; exit 1; }

# in_locale LANG ARGS...: the tool under LANG alone, named tesserin-batch
# as when installed (the help names the program as it was started); stdout
# in $work/out, stderr in $work/err, the exit status in $code.
in_locale() {
  local lang=$1; shift
  (unset LC_ALL LC_MESSAGES LANGUAGE; export LANG="$lang"; exec -a tesserin-batch "$batch" "$@") \
    >"$work/out" 2>"$work/err"
  code=$?
}
cd "$work" || exit 1

convert -size 3x2 xc:red "BMP3:$work/red.bmp"
printf 'not a picture' >"$work/text.bmp"

# --- the help -------------------------------------------------------------
for lang in C POSIX C.UTF-8 en_US.UTF-8 en_GB.UTF-8 de_DE.UTF-8; do
  in_locale "$lang" --help
  [ "$code" = 0 ] || fail "--help under $lang: exit $code"
  cmp -s "$work/out" "$source_dir/tests/fixtures/batch-help-en.txt" ||
    fail "--help under $lang is not the English help: $(diff "$source_dir/tests/fixtures/batch-help-en.txt" "$work/out" | head -5)"
done
english_options=$(grep -o -- '--[a-z][a-z-]*' "$source_dir/tests/fixtures/batch-help-en.txt" | sort -u)
for lang in ja_JP.UTF-8 ja_JP; do
  in_locale "$lang" --help
  [ "$code" = 0 ] || fail "--help under $lang: exit $code"
  [ "$(head -n 1 "$work/out")" = "使い方: tesserin-batch [オプション] INPUT..." ] ||
    fail "--help under $lang begins '$(head -n 1 "$work/out")'"
  for text in "オプション:" "引数:" "このヘルプを表示して終了します。" "色テキストを Shift_JIS の CSV ファイルに書き出します。"; do
    grep -qF -- "$text" "$work/out" || fail "--help under $lang lacks '$text'"
  done
  # No description left in English: a line of the help is an option and its
  # text, or the text's continuation.
  if grep -E '^ +[A-Z][a-z]+ [a-z]+|^ +(-h, )?--[a-z-]+( <[^>]*>)? +[A-Z][a-z]+ ' "$work/out" >"$work/english"; then
    fail "--help under $lang has English descriptions: $(head -3 "$work/english")"
  fi
  [ "$(grep -o -- '--[a-z][a-z-]*' "$work/out" | sort -u)" = "$english_options" ] ||
    fail "--help under $lang does not list the same options"
done

# --- messages: LANG, the arguments, the exit status, a line of stderr -------
while IFS='|' read -r lang args want_code want; do
  [ -n "$lang" ] || continue
  # shellcheck disable=SC2086 # the arguments are words
  in_locale "$lang" $args
  [ "$code" = "$want_code" ] || fail "$lang $args: exit $code, want $want_code ($(head -c 200 "$work/err"))"
  grep -qxF -- "$want" "$work/err" || fail "$lang $args: no line '$want' in: $(head -c 300 "$work/err")"
done <<'CASES'
C|--csv out.csv missing.bmp|1|missing.bmp: ファイルが見つかりません
en_US.UTF-8|--csv out.csv missing.bmp|1|missing.bmp: File not found
ja_JP.UTF-8|--csv out.csv missing.bmp|1|missing.bmp: ファイルが見つかりません
C|--chart out.pdf missing.bmp|1|missing.bmp: ファイルが見つかりません
en_US.UTF-8|--chart out.pdf missing.bmp|1|missing.bmp: File not found
ja_JP.UTF-8|--chart out.pdf missing.bmp|1|missing.bmp: ファイルが見つかりません
en_US.UTF-8|--csv out.csv text.bmp|1|text.bmp: The file is neither BMP, JPEG nor PNG
ja_JP.UTF-8|--csv out.csv text.bmp|1|text.bmp: BMP、JPEG、PNG のどのファイルでもありません
C|--mode 7 red.bmp|2|tesserin-batch: --mode: '7' is not one of 0, 1, 2, 3
en_US.UTF-8|--mode 7 red.bmp|2|tesserin-batch: --mode: '7' is not one of 0, 1, 2, 3
ja_JP.UTF-8|--mode 7 red.bmp|2|tesserin-batch: --mode: '7' は 0, 1, 2, 3 のどれでもありません
C|--mode 7 red.bmp|2|Try 'tesserin-batch --help' for the options.
ja_JP.UTF-8|--mode 7 red.bmp|2|オプションは 'tesserin-batch --help' で確かめてください。
C|--bogus red.bmp|2|tesserin-batch: Unknown option 'bogus'.
en_US.UTF-8|--bogus red.bmp|2|tesserin-batch: Unknown option 'bogus'.
ja_JP.UTF-8|--bogus red.bmp|2|tesserin-batch: 'bogus' は未知のオプションです。
en_US.UTF-8|--csv -|2|tesserin-batch: no INPUT picture given
ja_JP.UTF-8|--csv -|2|tesserin-batch: 入力の画像 (INPUT) がありません
CASES

# --- the outputs are the same in every language ----------------------------
for lang in C en_US.UTF-8 ja_JP.UTF-8; do
  mkdir -p "$work/$lang"
  in_locale "$lang" --colors 8 --mode 0 --csv "$lang/out.csv" --chart "$lang/chart.pdf" --tiles "$lang/tiles.pdf" \
    --divisions 2x1 red.bmp
  [ "$code" = 0 ] || fail "outputs under $lang: exit $code ($(head -c 200 "$work/err"))"
done
# The tile numbers are drawn in the face fontconfig prefers for the locale's
# language (IPAGothic under Japanese, DejaVu Sans otherwise), as they always
# were; that one output is compared between C and English only.
for file in out.csv chart.pdf tiles.pdf; do
  for lang in en_US.UTF-8 ja_JP.UTF-8; do
    [ "$file/$lang" = tiles.pdf/ja_JP.UTF-8 ] && continue
    # A PDF names the time it was made; the rest must agree.
    cmp -s <(grep -av CreationDate "$work/C/$file") <(grep -av CreationDate "$work/$lang/$file") ||
      fail "$file under $lang differs from C"
  done
done

# --- a run that draws nothing loads no Qt GUI in any language ----------------
for lang in en_US.UTF-8 ja_JP.UTF-8; do
  LD_DEBUG=libs in_locale "$lang" --csv gui.csv red.bmp
  grep -q 'calling init: .*libQt6Core' "$work/err" || fail "LD_DEBUG did not list the libraries under $lang"
  grep -q 'calling init: .*libQt6Gui' "$work/err" && fail "a CSV run under $lang loaded Qt GUI"
  [ -s "$work/gui.csv" ] || fail "no CSV under $lang"
done

# --- the Japanese man page describes every option ---------------------------
man_page="$source_dir/batch/tesserin-batch.ja.1"
if [ -f "$man_page" ]; then
  sed 's/\\-/-/g' "$man_page" >"$work/man.txt"
  for option in $english_options; do
    grep -q -- "$option\b" "$work/man.txt" || fail "the Japanese man page does not describe $option"
  done
  LANG=C.UTF-8 MANWIDTH=80 man --warnings -l "$man_page" >"$work/man.out" 2>"$work/man.err" ||
    fail "man cannot show the Japanese man page: $(head -3 "$work/man.err")"
  [ -s "$work/man.err" ] && fail "the Japanese man page has warnings: $(head -3 "$work/man.err")"
  grep -q 'tesserin-batch' "$work/man.out" || fail "the Japanese man page shows nothing"
else
  fail "no Japanese man page $man_page"
fi

finish "batch language checks"
