#!/usr/bin/env bash
# Prints how many bytes of its 2,560-byte stack TALLEX.COM has used by the time it is
# resident, read in DOSBox from the run time's fill pattern by STACKUSE.COM.
#   scripts/measure-stack.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
map="$build/dosbin/TALLEX.map"
symbol() { awk -v s="$1" '$2 == s { sub("0x0*", "", $1); print $1; exit }' "$map"; }
bottom=$(symbol StackBottom)
top=$(symbol StackTop)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c"
cp "$build/dosbin/TALLEX.COM" "$build/dosbin/STACKUSE.COM" "$work/c/"
printf '@echo off\r\nTALLEX >NUL\r\nSTACKUSE TALLEX %s %s USED.TXT\r\n' "$bottom" "$top" > "$work/c/RUN.BAT"
"$here/tests/dosbox/dosbox_run.sh" "$work/c" RUN.BAT 60
echo "TALLEX.COM stack used when resident: $(tr -d '\r\n' < "$work/c/USED.TXT") of $((16#$top - 16#$bottom)) bytes"
