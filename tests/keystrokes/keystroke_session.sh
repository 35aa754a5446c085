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

pids=()
# Waits for the servers to be gone: an X server unlinks its socket as it exits, and one still
# exiting would take away the socket of the next test's server on the same display number.
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
}
trap cleanup EXIT

# Starts Xvfb and DOSBox on it and finds DOSBox's window. Other test runs on the same machine
# start and stop X servers too, and one of them exiting can unlink the socket of a display
# number we were just given: the display does not answer or DOSBox cannot open it, and another
# server is tried.
keystroke_start() {
  decoder=$1
  local attempt i server reachable
  for ((attempt = 0; attempt < 3; ++attempt)); do
    rm -f "$work/display"
    exec 5> "$work/display"
    Xvfb -displayfd 5 -screen 0 800x600x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
    server=$!
    pids+=($server)
    for ((i = 0; i < 50; ++i)); do [ -s "$work/display" ] && break; sleep 0.1; done
    export DISPLAY=:$(head -1 "$work/display")
    reachable=
    for ((i = 0; i < 20; ++i)); do
      xdotool getdisplaygeometry > /dev/null 2>&1 && { reachable=1; break; }
      sleep 0.1
    done
    window=
    if [ -n "$reachable" ]; then
      SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy dosbox -conf "$work/dosbox.conf" -noconsole \
        > "$work/dosbox.log" 2>&1 < /dev/null &
      pids+=($!)
      for ((i = 0; i < 100; ++i)); do
        window=$(xdotool search --name DOSBox 2>/dev/null | head -1)
        [ -n "$window" ] && break
        grep -q "Couldn't open X11 display" "$work/dosbox.log" && break
        sleep 0.1
      done
    fi
    [ -n "$window" ] && break
    echo "No DOSBox window on display $DISPLAY; starting another X server."
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  done
  [ -n "$window" ] || {
    echo "FAIL: no DOSBox window"
    cat "$work/xvfb.log" "$work/dosbox.log" 2>/dev/null
    exit 1
  }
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
  local name=$1 attempt i
  for ((attempt = 0; attempt < 3; ++attempt)); do
    hot_key
    for ((i = 0; i < 25; ++i)); do
      capture "$name" && rows "$name" | sed -n 1p |
        grep -q -- 'TALLEX: Quick String length counting TSR' && return 0
      sleep 0.2
    done
    echo "The dialog did not open; pressing the hot key again."
  done
  echo "FAIL: the hot key never opened the dialog; the screen was:"
  cat "$work/$name.txt"
  exit 1
}
