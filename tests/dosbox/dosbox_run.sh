#!/usr/bin/env bash
# Runs one batch file in DOSBox without a display and exits when it is done.
#   dosbox_run.sh DRIVE_DIR BATCH [TIMEOUT_SECONDS]
# DRIVE_DIR becomes C:, BATCH (a file in it, e.g. TEST.BAT) is CALLed from the autoexec, and
# DOSBox exits after it. ERRLVL.BAT is put beside it: `CALL ERRLVL.BAT NAME.EC` right after a
# program writes that program's exit code, in decimal, to NAME.EC. Set DOSBOX_DISPLAY=1 to
# watch the run in a window instead.
set -euo pipefail
drive=$(cd "$1" && pwd)
batch=$2
timeout_s=${3:-60}

errlvl="$drive/ERRLVL.BAT"
if [[ ! -f "$errlvl" ]]; then
  {
    printf '@echo off\r\n'
    for ((n = 255; n >= 1; n--)); do printf 'if errorlevel %d goto e%d\r\n' $n $n; done
    printf 'echo 0>%%1\r\ngoto end\r\n'
    for ((n = 255; n >= 1; n--)); do printf ':e%d\r\necho %d>%%1\r\ngoto end\r\n' $n $n; done
    printf ':end\r\n'
  } > "$errlvl"
fi

conf="$drive/../dosbox.conf"
cat > "$conf" <<CONF
[sdl]
output=surface
[dosbox]
machine=svga_s3
memsize=16
[cpu]
core=normal
cputype=386
cycles=fixed 20000
[mixer]
nosound=true
[speaker]
pcspeaker=false
[dos]
xms=true
ems=false
umb=false
[autoexec]
mount c "$drive"
c:
call $batch
exit
CONF

if [[ -z "${DOSBOX_DISPLAY:-}" ]]; then
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fi
# DOSBox reads its per-user configuration too; a private HOME keeps the run reproducible.
export HOME="$drive/.."
exec timeout "$timeout_s" dosbox -conf "$conf" -noconsole -exit >"$drive/../dosbox.log" 2>&1
