#!/usr/bin/env bash
# Prints how many bytes of its 2,560-byte stack TALLEX.COM has used, read in DOSBox from the
# run time's fill pattern by STACKUSE.COM: once resident, and after one pop-up (a string
# typed, counted and N answered), which runs on the same stack below the main body.
#   scripts/measure-stack.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
symbol() { "$build/tests/support/map_symbol" TALLEX "$1"; }
bottom=$(symbol StackBottom)
top=$(symbol StackTop)
size=$((16#$top - 16#$bottom))
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT
mkdir "$work/c"
cp "$build/dosbin/TALLEX.COM" "$build/dosbin/STACKUSE.COM" "$work/c/"
measure="STACKUSE TALLEX $bottom $top"

printf '@echo off\r\nTALLEX >NUL\r\n%s RESIDENT.TXT\r\n' "$measure" > "$work/c/RUN.BAT"
"$here/tests/dosbox/dosbox_run.sh" "$work/c" RUN.BAT 60
echo "stack used once resident:     $(tr -d '\r\n' < "$work/c/RESIDENT.TXT") of $size bytes"

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "(Xvfb and xdotool are needed for the figure after a pop-up)"
  exit 0
fi
cat > "$work/dosbox.conf" <<CONF
[sdl]
output=surface
usescancodes=false
[cpu]
core=normal
cycles=fixed 20000
[mixer]
nosound=true
[autoexec]
@echo off
mount c "$work/c" >nul
c:
TALLEX >NUL
CONF
exec 5> "$work/display"
# -noreset, as in tests/keystrokes/keystroke_session.sh: without it the server resets when each
# xdotool call below leaves, and may drop DOSBox's connection while it is being set up.
Xvfb -displayfd 5 -noreset -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for ((i = 0; i < 50; ++i)); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$work/display")
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy HOME="$work" dosbox -conf "$work/dosbox.conf" \
  -noconsole >/dev/null 2>&1 </dev/null &
pids+=($!)
window=
for ((i = 0; i < 100; ++i)); do
  window=$(xdotool search --name DOSBox 2>/dev/null | head -1) && [[ -n "$window" ]] && break
  sleep 0.1
done
xdotool windowfocus "$window" 2>/dev/null || true
sleep 2
xdotool keydown --window "$window" Alt_L Shift_L; sleep 0.1
xdotool key --window "$window" l; sleep 0.1
xdotool keyup --window "$window" Shift_L Alt_L; sleep 1
xdotool type --delay 60 --window "$window" -- "a string to count"
xdotool key --delay 60 --window "$window" Return; sleep 1
xdotool key --delay 60 --window "$window" n; sleep 1
xdotool type --delay 60 --window "$window" -- "$measure POPUP.TXT"
xdotool key --delay 60 --window "$window" Return
[[ -n "${STACK_SHOT:-}" ]] && import -window "$window" "$STACK_SHOT"
for ((i = 0; i < 50; ++i)); do [[ -s "$work/c/POPUP.TXT" ]] && break; sleep 0.2; done
echo "stack used after one pop-up:  $(tr -d '\r\n' < "$work/c/POPUP.TXT" 2>/dev/null || echo '?') of $size bytes"
