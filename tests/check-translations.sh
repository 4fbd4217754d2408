#!/usr/bin/env bash
# The committed translation table holds exactly the texts of the screens, and
# every one of them is translated. Runs lupdate on a copy; the source tree is
# left alone.
# With --plural-only, the table holds the texts with plural forms only.
# Usage: check-translations.sh [--plural-only] <lupdate> <.ts file> <source files...>
set -euo pipefail

only=()
if [ "${1:-}" = --plural-only ]; then
    only=(-pluralonly)
    shift
fi
lupdate=$1 ts=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$ts" "$work/table.ts"
"$lupdate" "$@" -no-obsolete -locations none "${only[@]}" -ts "$work/table.ts" >"$work/lupdate.log" 2>&1 \
    || { cat "$work/lupdate.log" >&2; echo "FAIL: lupdate failed" >&2; exit 1; }

if ! cmp -s "$ts" "$work/table.ts"; then
    diff -u "$ts" "$work/table.ts" >&2 || true
    echo "FAIL: $ts does not match the texts of the screens; build the target" \
         "importer_view_lupdate (importer_view_plurals_lupdate for" \
         "the plural forms), translate what it marks unfinished, and commit the file" >&2
    exit 1
fi
if grep -n -B2 -E 'type="(unfinished|vanished|obsolete)"' "$ts" >&2; then
    echo "FAIL: $ts has texts without a finished translation" >&2
    exit 1
fi
echo "$(grep -c '<message' "$ts") texts, all translated"
