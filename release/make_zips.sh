#!/usr/bin/env bash
# Packs the release: the FreeDOS package (APPINFO, BIN, DOC and SOURCE folders, for FDINST and
# FDNPKG) and a plain zip with the program, its manual and its licence at the root.
#
#   make_zips.sh OUTDIR VERSION TALLEX.COM TALLEX.TXT LICENSE TALLEX.LSM.in SOURCE_DIR
#
# Two runs from the same commit give the same bytes: every entry carries one time stamp (the
# commit's, or SOURCE_DATE_EPOCH when it is set), the entries come in a fixed order, and zip -X
# leaves out the extra fields that would carry owners and local times.
set -euo pipefail
out=$(realpath -m "$1") version=$2 com=$3 txt=$4 licence=$5 lsm=$6 src=$7

# Outside a git checkout the LSM template's own time stands in for the commit's.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$src" log -1 --format=%ct 2>/dev/null || stat -c %Y "$lsm")}
export TZ=UTC  # a zip's time stamps are local times: UTC makes them the same everywhere

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/pkg/APPINFO" "$stage/pkg/BIN" "$stage/pkg/DOC/TALLEX"
entries=(APPINFO/TALLEX.LSM BIN/TALLEX.COM DOC/TALLEX/TALLEX.TXT DOC/TALLEX/LICENSE.TXT)
crlf() { sed 's/\r$//; s/$/\r/'; }
cp "$com" "$stage/pkg/BIN/TALLEX.COM"
cp "$txt" "$stage/pkg/DOC/TALLEX/TALLEX.TXT"
crlf < "$licence" > "$stage/pkg/DOC/TALLEX/LICENSE.TXT"
entered=$(date -d "@$epoch" +%Y-%m-%d)
sed "s/@VERSION@/$version/; s/@DATE@/$entered/" "$lsm" | crlf > "$stage/pkg/APPINFO/TALLEX.LSM"
# The sources as they are committed, in a zip of their own: their names are not 8.3. Outside a
# git checkout there is no commit to take them from, and the package goes without.
if git -C "$src" rev-parse -q --verify HEAD > /dev/null 2>&1; then
  mkdir -p "$stage/pkg/SOURCE/TALLEX"
  git -C "$src" archive --format=zip --prefix=tallex/ HEAD > "$stage/pkg/SOURCE/TALLEX/SOURCES.ZIP"
  entries+=(SOURCE/TALLEX/SOURCES.ZIP)
else
  echo "make_zips.sh: $src is no git checkout; the package holds no sources" >&2
fi

mkdir -p "$stage/plain"
cp "$stage/pkg/BIN/TALLEX.COM" "$stage/pkg/DOC/TALLEX/TALLEX.TXT" \
   "$stage/pkg/DOC/TALLEX/LICENSE.TXT" "$stage/plain/"

find "$stage" -exec touch -h -d "@$epoch" {} +
find "$stage" -type f -exec chmod 644 {} +
plain=TLX$(tr -d . <<< "${version^^}").ZIP
mkdir -p "$out"
rm -f "$out/TALLEX.ZIP" "$out/$plain"
(cd "$stage/pkg" && zip -X -D -q -9 "$out/TALLEX.ZIP" "${entries[@]}")
(cd "$stage/plain" && zip -X -D -q -9 "$out/$plain" TALLEX.COM TALLEX.TXT LICENSE.TXT)
echo "$out/TALLEX.ZIP: $(stat -c %s "$out/TALLEX.ZIP") bytes"
echo "$out/$plain: $(stat -c %s "$out/$plain") bytes"
