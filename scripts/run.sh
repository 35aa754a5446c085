#!/usr/bin/env bash
# `make run`: TALLEX at a DOS prompt.
#   scripts/run.sh [BUILD_DIR]
# With a display: DOSBox with BUILD_DIR/dosbin as C:, TALLEX already loaded; press
# Alt + Left Shift + L to open it, type `exit` to leave DOSBox.
# Without one: the emulated PC's terminal view (Ctrl-T is the hot key, Ctrl-] leaves).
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
  trap 'rm -f "$conf"' EXIT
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
  dosbox -conf "$conf"
  exit $?
fi

if [[ -x "$pcsim" ]]; then
  echo "No display: TALLEX in the emulated PC's terminal view. Ctrl-T presses Alt + Left Shift + L,"
  echo "Ctrl-] leaves."
  sleep 2
  exec "$pcsim" --tty "$dosbin/TALLEX.COM"
fi

cat >&2 <<MSG
make run needs a display: DOSBox opens a window, and no display was found (DISPLAY is not
set). Run it from a desktop session, or over ssh with X forwarding (ssh -X). Without a display
the emulated PC's terminal view (build/pcsim/pcsim --tty) stands in once it is built.
MSG
exit 1
