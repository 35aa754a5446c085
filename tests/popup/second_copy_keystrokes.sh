#!/bin/bash
# A second TALLEX in DOSBox, driven by real keystrokes through its window: the copy run while
# one is resident refuses to load with exit code 1, and the resident copy still opens its
# dialog on Alt + Left Shift + L. DOSBox runs on a virtual X display; its window is read back
# into text by screen_from_picture.
#
#   second_copy_keystrokes.sh TALLEX.COM screen_from_picture WORKDIR
set -u
com=$1 decoder=$2 work=$3

rm -rf "$work" && mkdir -p "$work/c" || exit 1
cp "$com" "$work/c/TALLEX.COM"
# The glyphs the decoder learns from: characters 20h to FFh, 32 to a row, from the top left.
for ((r = 0; r < 7; ++r)); do
  for ((c = 0; c < 32; ++c)); do printf "\\x$(printf %02x $((0x20 + r * 32 + c)))"; done
  printf '\r\n'
done > "$work/c/CHARS.TXT"
printf '@echo off\r\nTALLEX\r\nif errorlevel 1 echo Exit code 1 or more\r\nif not errorlevel 1 echo Exit code 0\r\n' > "$work/c/AGAIN.BAT"
cat > "$work/dosbox.conf" <<CONF
[sdl]
fullscreen=false
output=surface
usescancodes=false
[dosbox]
machine=svga_s3
captures=$work
[render]
frameskip=0
aspect=false
scaler=none
[cpu]
core=normal
cycles=fixed 20000
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
@echo off
mount c "$work/c" >nul
c:
cls
type chars.txt
CONF

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; }
trap cleanup EXIT

exec 5> "$work/display"
Xvfb -displayfd 5 -screen 0 800x600x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
for ((i = 0; i < 50; ++i)); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$work/display")
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy dosbox -conf "$work/dosbox.conf" -noconsole \
  > "$work/dosbox.log" 2>&1 < /dev/null &
pids+=($!)
window=
for ((i = 0; i < 100; ++i)); do
  window=$(xdotool search --name DOSBox 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "FAIL: no DOSBox window"; cat "$work/dosbox.log"; exit 1; }
xdotool windowfocus "$window" 2>/dev/null

shot=0
# Captures the window into $work/NAME.png and its text into $work/NAME.txt.
capture() {
  import -window "$window" "$work/$1.png" && convert "$work/$1.png" "$work/$1.ppm" &&
    "$decoder" "${calibration:-$work/$1.ppm}" "$work/$1.ppm" > "$work/$1.txt"
}
# The text rows only (no attributes) of a capture.
rows() { head -25 "$work/$1.txt"; }
# Waits until the screen's row $2 (or any row, for "-") matches the pattern $3; the capture is
# left as $1.
await() {
  local name=$1 row=$2 pattern=$3 where
  [ "$row" == - ] && where=p || where=${row}p
  for ((i = 0; i < 100; ++i)); do
    capture "$name" && rows "$name" | sed -n "$where" | grep -q -- "$pattern" && return 0
    sleep 0.2
  done
  echo "FAIL: ${row/-/no} row ${row/-/ever} showed '$pattern'; the screen was:"
  cat "$work/$name.txt"
  exit 1
}
keys() { xdotool type --delay 60 --window "$window" -- "$1"; }
press() { xdotool key --delay 60 --window "$window" "$@"; }

calibration=
await calibration 8 '^ 8|C:\\>'
calibration=$work/calibration.ppm

keys "cls"; press Return
keys "TALLEX"; press Return
await loaded - 'Loaded, press "<Alt> + <LeftShift> + <L>" to activate\.'
keys "cls"; press Return
keys "AGAIN"; press Return
await refused - 'TALLEX already installed!  Aborting\. \. \.'
await code - 'Exit code 1 or more'
echo "The second copy's screen:"
rows code

xdotool keydown --window "$window" Alt_L Shift_L; sleep 0.1
press l; sleep 0.1
xdotool keyup --window "$window" Shift_L Alt_L
await open 1 'TALLEX: Quick String length counting TSR'
press Return
press n
echo "PASS"
