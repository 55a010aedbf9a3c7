#!/usr/bin/env bash
# Brings the translation files up to date with the sources: new texts are
# added as unfinished, texts gone from the sources are dropped. Then
# translate the unfinished ones (Qt Linguist, or by hand) before committing;
# a test fails on any text left unfinished.
#   tesserin_en.ts: the program (Japanese source) in English
#   tesserin_ja.ts: the command-line tool (English source) in Japanese
# translations/tesserin_qt_ja.ts (Qt's own dialog texts) is kept by hand.
# With a folder as argument, the files there are updated instead (a test
# uses it to see whether the committed ones are current).
set -euo pipefail
ts_dir=$(realpath "${1:-$(dirname "$0")/../translations}")
cd "$(dirname "$0")/.."
lupdate=${LUPDATE:-$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)}
common=(-no-obsolete -locations none -source-language)
"$lupdate" "${common[@]}" ja_JP -target-language en_US \
  base/Messages.cpp windows forms -ts "$ts_dir/tesserin_en.ts"
"$lupdate" "${common[@]}" en_US -target-language ja_JP \
  batch -ts "$ts_dir/tesserin_ja.ts"
