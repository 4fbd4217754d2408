#!/usr/bin/env bash
# The screens' QML passes qmllint without a single warning. Runs the QML
# module's own lint target, so the linter sees the same imports as the build.
# Usage: check-qmllint.sh <build folder> <lint target>
set -uo pipefail

log=$(cmake --build "$1" --target "$2" 2>&1)
status=$?
if [ $status -ne 0 ] || grep -q -E '^(Warning|Error):' <<<"$log"; then
    grep -A3 -E '^(Warning|Error|Info):' <<<"$log" >&2 || printf '%s\n' "$log" >&2
    echo "FAIL: qmllint found something in the screens' QML" >&2
    exit 1
fi
echo "qmllint: no warnings"
