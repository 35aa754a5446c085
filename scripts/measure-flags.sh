#!/usr/bin/env bash
# Prints the size of TALLEX.COM and of its resident block built with each variant of the DOS
# compiler flags, the figures behind the choice in cmake/dos.cmake. Only sizes: a variant that
# changes the calling convention builds, but does not run.
#   scripts/measure-flags.sh [WORK_DIR]   (or: cmake --build build --target flag-sizes)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$(mktemp -d)}
variants=(
  ""                                             # the flags in cmake/dos.cmake
  "-Os"
  "-O2"
  "-O1"
  "-fno-function-sections -fno-data-sections"    # the linker collects whole files only
  "-mpreferred-stack-boundary=4"
  "-fno-omit-frame-pointer"
  "-fno-jump-tables"
  "-fno-reg-struct-return"                       # FarPtr results through a hidden pointer
  "-malign-data=compat"                          # gcc's default: larger arrays at 32 bytes
  "-fconserve-stack"
  "-fmove-loop-invariants"
  "-fforward-propagate"
  "-fno-if-conversion"
  "-mregparm=0"                                  # arguments on the stack; memcpy and kin keep registers
  "-mno-rtd"                                     # the caller pops stack arguments (the default)
  "-fno-lto"                                     # each file compiled on its own
)
printf '%-48s %8s %8s %10s %8s\n' "flags added" "bytes" "change" "resident" "change"
base=""
baseResident=""
for v in "${variants[@]}"; do
  dir="$work/$(echo "x$v" | tr -c 'a-zA-Z0-9' '_')"
  cmake -S "$here" -B "$dir" -DDOS_EXTRA_CXX_FLAGS="$v" >/dev/null
  if cmake --build "$dir" --target TALLEX_com -j 4 >/dev/null 2>&1; then
    size=$(stat -c %s "$dir/dosbin/TALLEX.COM")
    resident=$(awk '$2 == "ResidentParagraphs" { print $1 }' "$dir/dosbin/TALLEX.map")
    resident=$((resident))
    base=${base:-$size}
    baseResident=${baseResident:-$resident}
    printf '%-48s %8d %+8d %10d %+8d\n' "${v:-(none)}" "$size" $((size - base)) \
      "$resident" $((resident - baseResident))
  else
    printf '%-48s %8s\n' "${v:-(none)}" "fails"
  fi
done
