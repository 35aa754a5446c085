#!/usr/bin/env bash
# TALLEX.TXT is for DOS: CR LF after every line and nowhere else, at most 79 columns, and code
# page 437, one byte a character (no control codes, nothing left in UTF-8).
#
#   manual_text_test.sh TALLEX.TXT
set -euo pipefail
txt=$1
export LC_ALL=C
fail=0
bad() { echo "TALLEX.TXT: $*"; fail=1; }

[[ -s "$txt" ]] || { echo "TALLEX.TXT is missing or empty"; exit 1; }
[[ $(tail -c 2 "$txt" | od -An -tx1 | tr -d ' ') == 0d0a ]] || bad "does not end in CR LF"
lines=$(grep -c '' "$txt")
ended=$(grep -c $'\r$' "$txt" || true)
(( lines == ended )) || bad "$((lines - ended)) lines end without CR"
grep -n $'\r.' "$txt" | head -3 | sed 's/^/a CR inside line /' | grep . && fail=1
awk '{ sub(/\r$/, ""); if (length($0) > 79) printf "line %d has %d columns\n", NR, length($0) }' \
  "$txt" | grep . && fail=1
grep -nP '[\x00-\x09\x0b\x0c\x0e-\x1f\x7f]' "$txt" | head -3 | sed 's/^/control code in line /' |
  grep . && fail=1
# Text left in UTF-8 is valid UTF-8; code page 437 beyond ASCII hardly ever is.
if grep -qP '[\x80-\xff]' "$txt" && iconv -f UTF-8 -t UTF-8 "$txt" > /dev/null 2>&1; then
  bad "is UTF-8, not code page 437"
fi
exit $fail
