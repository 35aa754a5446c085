#!/usr/bin/env bash
# `make run`: TALLEX at a DOS prompt.
#   scripts/run.sh [BUILD_DIR]
# With a display: DOSBox with BUILD_DIR/dosbin as C:, TALLEX already loaded; press
# Alt + Left Shift + L to open it, type `exit` to leave DOSBox.
# Without one: the emulated PC's terminal view (Ctrl-\ is the hot key, Ctrl-] leaves).
# The exit code says whether the run worked: 0 once DOSBox or the view is left, 1 when DOSBox
# could not start (it says so, and ends with 0 itself) or nothing could run.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
dosbin="$build/dosbin"
pcsim="$build/pcsim/pcsim"

if [[ ! -f "$dosbin/TALLEX.COM" ]]; then
  echo "run.sh: $dosbin/TALLEX.COM is missing; build first (make run does)." >&2
  exit 1
fi

if [[ -n "${DISPLAY:-}" ]] && command -v dosbox >/dev/null 2>&1; then
  conf=$(mktemp --suffix=.conf)
  log=$(mktemp)
  trap 'rm -f "$conf" "$log"' EXIT
  cat > "$conf" <<CONF
[sdl]
output=surface
[cpu]
cycles=auto
[autoexec]
mount c "$dosbin"
c:
TALLEX
CONF
  # SDL 1.2 falls back to drawing in this terminal with characters when X cannot be opened:
  # a window or an error, nothing in between.
  status=0
  SDL_VIDEODRIVER=x11 dosbox -conf "$conf" 2>&1 | tee "$log" || status=$?
  if grep -q "^Exit to error" "$log"; then
    echo "run.sh: DOSBox could not start (see above); without a display," \
      "the terminal view runs TALLEX: $pcsim --tty $dosbin/TALLEX.COM" >&2
    exit 1
  fi
  exit "$status"
fi

if [[ -x "$pcsim" ]]; then
  echo "No display: TALLEX in the emulated PC's terminal view. Ctrl-\\ presses Alt + Left Shift + L"
  echo "(the hot key), Ctrl-C is Ctrl-Break, Esc before a key holds Alt with it, Ctrl-] leaves."
  echo "The prompt runs programs by name (TALLEX, or one of build/dosbin); it has no commands"
  echo "of its own: DIR gives \"Bad command or file name\"."
  sleep 2
  exec "$pcsim" --tty "$dosbin/TALLEX.COM"
fi

cat >&2 <<MSG
make run needs a display: DOSBox opens a window, and no display was found (DISPLAY is not
set). Run it from a desktop session, or over ssh with X forwarding (ssh -X). Without a display
the emulated PC's terminal view (build/pcsim/pcsim --tty) stands in once it is built.
MSG
exit 1
