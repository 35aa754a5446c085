#!/usr/bin/env bash
# Compares the DOS programs of this tree with those built from another commit, byte for byte,
# so that "unchanged to the byte" is a checked claim:
#   scripts/compare-dos-bytes.sh REV [BUILD_DIR]   (or: make compare-dos-bytes REV=...)
# Builds every DOS program (the *_com targets) in BUILD_DIR (default build) and, from REV's
# files unpacked with git archive, in a temporary folder, then prints a line per program:
# "same", "differs" with both sizes, or the side it is missing from. Exits with 1 when a
# program both sides build differs, with 2 when either side fails to build.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [[ $# -lt 1 || $# -gt 2 ]]; then
  echo "usage: $0 REV [BUILD_DIR]" >&2
  exit 2
fi
rev=$1
build=${2:-$here/build}
commit=$(git -C "$here" rev-parse --verify --quiet "$rev^{commit}") || {
  echo "compare-dos-bytes: no commit '$rev'" >&2
  exit 2
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=${JOBS:-$(nproc)}

# Every *_com target of a configured build folder, built; the output goes to a log in $work.
build_dos_programs() {
  local dir=$1 log=$work/$2.log targets
  targets=$(cmake --build "$dir" --target help | awk '$2 ~ /_com$/ { print $2 }')
  [[ -n "$targets" ]] || { echo "compare-dos-bytes: $dir has no DOS programs" >&2; return 1; }
  # shellcheck disable=SC2086
  cmake --build "$dir" -j "$jobs" --target $targets >"$log" 2>&1 || {
    cat "$log" >&2
    return 1
  }
}

[[ -f "$build/CMakeCache.txt" ]] || cmake -S "$here" -B "$build" >/dev/null
mkdir -p "$work/src"
git -C "$here" archive "$commit" | tar -x -C "$work/src"
cmake -S "$work/src" -B "$work/build" >"$work/configure.log" 2>&1 || {
  cat "$work/configure.log" >&2
  exit 2
}
build_dos_programs "$build" here || exit 2
build_dos_programs "$work/build" rev || exit 2

status=0
same=0 differ=0 oneside=0
short=$(git -C "$here" rev-parse --short "$commit")
echo "DOS programs of $build/dosbin against $rev ($short)"
for name in $( (cd "$build/dosbin" && ls -- *.COM; cd "$work/build/dosbin" && ls -- *.COM) | sort -u); do
  ours=$build/dosbin/$name
  theirs=$work/build/dosbin/$name
  if [[ ! -f "$theirs" ]]; then
    printf '%-14s only here\n' "$name"
    oneside=$((oneside + 1))
  elif [[ ! -f "$ours" ]]; then
    printf '%-14s only in %s\n' "$name" "$rev"
    oneside=$((oneside + 1))
  elif cmp -s "$ours" "$theirs"; then
    printf '%-14s same\n' "$name"
    same=$((same + 1))
  else
    printf '%-14s differs: %d bytes here, %d in %s\n' "$name" "$(stat -c %s "$ours")" \
      "$(stat -c %s "$theirs")" "$rev"
    differ=$((differ + 1))
    status=1
  fi
done
echo "$same the same, $differ different, $oneside on one side only"
exit "$status"
