#!/usr/bin/env bash
# The translation files are current: lupdate over the sources finds no text
# they lack and none they should drop. A text added in the code without
# scripts/update-translations.sh would otherwise stay untranslated unseen.
set -uo pipefail
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source_dir"/translations/*.ts "$work/" || exit 1
bash "$source_dir/scripts/update-translations.sh" "$work" >"$work/log" 2>&1 ||
  { echo "FAIL: update-translations.sh: $(tail -5 "$work/log")" >&2; exit 1; }
failures=0
for ts in "$source_dir"/translations/*.ts; do
  if ! cmp -s "$ts" "$work/$(basename "$ts")"; then
    echo "FAIL: $(basename "$ts") is not current; run scripts/update-translations.sh:" >&2
    diff "$ts" "$work/$(basename "$ts")" | head -20 >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" = 0 ] || exit 1
echo "translations current"
