# Sourced by the keystroke tests: DOSBox on a virtual X display, typed into through its window
# with xdotool, its window read back into text by screen_from_picture.
#   keystroke_prepare WORKDIR            fresh WORKDIR with drive C: in WORKDIR/c (put programs there)
#   keystroke_start DECODER              Xvfb, DOSBox, its window, the decoder's calibration
# then capture, rows, await, keys, press, hot_key and open_dialog below.

keystroke_prepare() {
  work=$1
  rm -rf "$work" && mkdir -p "$work/c" || exit 1
  # The glyphs the decoder learns from: characters 20h to FFh, 32 to a row, from the top left.
  for ((r = 0; r < 7; ++r)); do
    for ((c = 0; c < 32; ++c)); do printf "\\x$(printf %02x $((0x20 + r * 32 + c)))"; done
    printf '\r\n'
  done > "$work/c/CHARS.TXT"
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
}

# How long any one wait lasts before the test gives up: the steps take well under a second on
# an idle machine, and many times that when every core is busy.
patience=60

pids=()
# Waits for the servers to be gone: an X server unlinks its socket as it exits, and one still
# exiting would take away the socket of the next test's server on the same display number.
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
}
trap cleanup EXIT

# Fails the test at once when process $1 (named $2, logging to $3) has exited.
alive() {
  kill -0 "$1" 2>/dev/null && return 0
  echo "FAIL: $2 exited; its log:"
  cat "$3"
  exit 1
}

keystroke_start() {
  decoder=$1
  local xvfb deadline display=
  # The server picks a free display number itself and writes it to fd 5 once it takes
  # connections, so servers of tests running side by side never meet. -noreset: by default the
  # server resets whenever its last client leaves, and each xdotool poll below is a client that
  # leaves; a reset drops the connections being set up at that moment, DOSBox's among them
  # ("Couldn't open X11 display").
  exec 5> "$work/display"
  Xvfb -displayfd 5 -noreset -screen 0 800x600x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
  xvfb=$!
  pids+=($xvfb)
  exec 5>&-
  deadline=$((SECONDS + patience))
  until read -r display < "$work/display" && [ -n "$display" ]; do
    alive $xvfb Xvfb "$work/xvfb.log"
    ((SECONDS < deadline)) || { echo "FAIL: Xvfb gave no display in $patience s"; exit 1; }
    sleep 0.1
  done
  export DISPLAY=:$display
  # A private home: DOSBox would read a key mapping left in the user's.
  HOME=$work SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy dosbox -conf "$work/dosbox.conf" -noconsole \
    > "$work/dosbox.log" 2>&1 < /dev/null &
  dosbox_pid=$!
  pids+=($dosbox_pid)
  window=
  deadline=$((SECONDS + patience))
  until window=$(xdotool search --name DOSBox 2>/dev/null | head -1) && [ -n "$window" ]; do
    alive $dosbox_pid DOSBox "$work/dosbox.log"
    ((SECONDS < deadline)) || { echo "FAIL: no DOSBox window in $patience s"; cat "$work/dosbox.log"; exit 1; }
    sleep 0.1
  done
  xdotool windowfocus "$window" 2>/dev/null
  calibration=
  await calibration 8 '^ 8|C:\\>'
  calibration=$work/calibration.ppm
}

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
  local name=$1 row=$2 pattern=$3 where deadline=$((SECONDS + patience))
  [ "$row" == - ] && where=p || where=${row}p
  until capture "$name" && rows "$name" | sed -n "$where" | grep -q -- "$pattern"; do
    alive $dosbox_pid DOSBox "$work/dosbox.log"
    if ((SECONDS >= deadline)); then
      echo "FAIL: ${row/-/no} row ${row/-/ever} showed '$pattern' in $patience s; the screen was:"
      cat "$work/$name.txt"
      exit 1
    fi
    sleep 0.2
  done
}
# Waits for the DOS prompt to be the last thing on the screen.
await_prompt() { await "$1" - '|C:\\> *|$'; }
# Captures $1 once the screen has come to rest: two captures in a row that differ in nothing
# but the blinking cursor.
settle() {
  local name=$1 deadline=$((SECONDS + patience))
  capture "$name"
  while :; do
    sleep 0.2
    mv "$work/$name.ppm" "$work/$name.previous.ppm"
    capture "$name" &&
      "$decoder" --diff "$calibration" "$work/$name.previous.ppm" "$work/$name.ppm" > /dev/null &&
      return 0
    alive $dosbox_pid DOSBox "$work/dosbox.log"
    ((SECONDS < deadline)) || { echo "FAIL: the screen did not come to rest in $patience s"; exit 1; }
  done
}
keys() { xdotool type --delay 60 --window "$window" -- "$1"; }
press() { xdotool key --delay 60 --window "$window" "$@"; }

# Alt + Left Shift + L, held the way a user holds it.
hot_key() {
  xdotool keydown --window "$window" Alt_L Shift_L; sleep 0.1
  press l; sleep 0.1
  xdotool keyup --window "$window" Shift_L Alt_L
}

# Opens the dialog with the hot key and waits for its title, leaving the capture as $1. A hot
# key lost on its way (a loaded machine can stretch the gaps between key events) is pressed
# again, as a user would; one arriving while the dialog is open is swallowed by TALLEX.
open_dialog() {
  local name=$1 attempt deadline
  for ((attempt = 0; attempt < 3; ++attempt)); do
    hot_key
    deadline=$((SECONDS + patience / 3))
    while ((SECONDS < deadline)); do
      capture "$name" && rows "$name" | sed -n 1p |
        grep -q -- 'TALLEX: Quick String length counting TSR' && return 0
      alive $dosbox_pid DOSBox "$work/dosbox.log"
      sleep 0.2
    done
    echo "The dialog did not open; pressing the hot key again."
  done
  echo "FAIL: the hot key never opened the dialog; the screen was:"
  cat "$work/$name.txt"
  exit 1
}
