#!/usr/bin/env bash
# make_zips.sh twice from the same build: the zips come out byte for byte the same, hold the
# FreeDOS package layout and the plain layout in upper-case 8.3 names, carry the program and
# the manual as built, and every entry has the LSM's date and no extra fields.
#
#   release_zips_test.sh WORKDIR MAKE_ZIPS VERSION TALLEX.COM TALLEX.TXT LICENSE LSM.in SRCDIR
set -euo pipefail
work=$1 make_zips=$2 version=$3 com=$4 txt=$5
shift 2
rm -rf "$work"
"$make_zips" "$work/first" "$@" > /dev/null
sleep 1  # a second later: a time stamp taken from the clock would differ
"$make_zips" "$work/second" "$@" > /dev/null

fail=0
bad() { echo "$*"; fail=1; }
plain=TLX$(tr -d . <<< "${version^^}").ZIP
for zip in TALLEX.ZIP "$plain"; do
  cmp "$work/first/$zip" "$work/second/$zip" || bad "$zip differs between two runs"
done

cd "$work/first"
expect_entries() {
  local got
  got=$(unzip -Z1 "$1" | tr '\n' ' ')
  [[ "$got" == "$2 " ]] || bad "$1 holds: $got; expected: $2"
}
src=${!#}
package="APPINFO/TALLEX.LSM BIN/TALLEX.COM DOC/TALLEX/TALLEX.TXT DOC/TALLEX/LICENSE.TXT"
# The sources come from the commit, so a build outside a git checkout packs none.
in_git=false
git -C "$src" rev-parse -q --verify HEAD > /dev/null 2>&1 && in_git=true
$in_git && package+=" SOURCE/TALLEX/SOURCES.ZIP"
expect_entries TALLEX.ZIP "$package"
expect_entries "$plain" "TALLEX.COM TALLEX.TXT LICENSE.TXT"
for zip in TALLEX.ZIP "$plain"; do
  unzip -Z1 "$zip" | tr '/' '\n' | grep -vxE '[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?' |
    sed "s/^/$zip: not an upper-case 8.3 name: /" | grep . && fail=1
  unzip -Zv "$zip" | grep -E 'length of extra field: +[1-9]' |
    sed "s/^/$zip: an entry has extra fields: /" | grep . && fail=1
done

unzip -p TALLEX.ZIP BIN/TALLEX.COM | cmp - "$com" || bad "BIN/TALLEX.COM is not the built one"
unzip -p TALLEX.ZIP DOC/TALLEX/TALLEX.TXT | cmp - "$txt" || bad "the package's manual differs"
unzip -p "$plain" TALLEX.COM | cmp - "$com" || bad "$plain's TALLEX.COM is not the built one"
unzip -p "$plain" TALLEX.TXT | cmp - "$txt" || bad "$plain's manual differs"
if $in_git; then
  unzip -p TALLEX.ZIP SOURCE/TALLEX/SOURCES.ZIP > sources.zip
  unzip -Z1 sources.zip | grep -x 'tallex/dos/app/program_texts.cpp' > /dev/null ||
    bad "SOURCES.ZIP lacks the program's sources"
fi

lsm=$(unzip -p TALLEX.ZIP APPINFO/TALLEX.LSM)
[[ $(grep -c $'\r$' <<< "$lsm") == $(grep -c '' <<< "$lsm") ]] || bad "the LSM lacks CR LF"
lsm=$(tr -d '\r' <<< "$lsm")
[[ $(head -1 <<< "$lsm") == Begin3 && $(tail -1 <<< "$lsm") == End ]] ||
  bad "the LSM is not framed by Begin3 and End"
grep -qx "Version: *$version" <<< "$lsm" || bad "the LSM's version is not $version"
grep -qx "Copying-policy: .*free to use and to copy" <<< "$lsm" ||
  bad "the LSM's copying policy is not the banner's"
entered=$(sed -n 's/^Entered-date: *//p' <<< "$lsm")
# zipinfo -T shows each entry's time as yyyymmdd.hhmmss.
for zip in TALLEX.ZIP "$plain"; do
  unzip -ZT "$zip" | awk '/^-/ { print $7 }' | cut -c1-8 | sort -u |
    grep -vx "$(tr -d - <<< "$entered")" | sed "s/^/$zip: an entry dated /" | grep . && fail=1
done
exit $fail
