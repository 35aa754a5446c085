#!/usr/bin/env bash
# Prints the size of TALLEX.COM built with each variant of the DOS compiler flags, the
# figures behind the choice in cmake/dos.cmake.
#   scripts/measure-flags.sh [WORK_DIR]   (or: cmake --build build --target flag-sizes)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$(mktemp -d)}
variants=(
  ""                                             # the flags in cmake/dos.cmake
  "-O2"
  "-O1"
  "-fno-function-sections -fno-data-sections"    # nothing for the linker to collect
  "-mpreferred-stack-boundary=4"
  "-fno-omit-frame-pointer"
  "-fno-jump-tables"
  "-fno-reg-struct-return"                       # FarPtr results through a hidden pointer
  "-malign-data=compat"                          # gcc's default: larger arrays at 32 bytes
  "-fconserve-stack"
  "-mregparm=3"                                  # not usable: our assembly takes stack arguments
)
printf '%-48s %8s %8s\n' "flags added" "bytes" "change"
base=""
for v in "${variants[@]}"; do
  dir="$work/$(echo "x$v" | tr -c 'a-zA-Z0-9' '_')"
  cmake -S "$here" -B "$dir" -DDOS_EXTRA_CXX_FLAGS="$v" >/dev/null
  if cmake --build "$dir" --target TALLEX_com -j 4 >/dev/null 2>&1; then
    size=$(stat -c %s "$dir/dosbin/TALLEX.COM")
    base=${base:-$size}
    printf '%-48s %8d %+8d\n' "${v:-(none)}" "$size" $((size - base))
  else
    printf '%-48s %8s\n' "${v:-(none)}" "fails"
  fi
done
