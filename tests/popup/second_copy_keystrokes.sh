#!/bin/bash
# A second TALLEX in DOSBox, driven by real keystrokes through its window: the copy run while
# one is resident refuses to load with exit code 1, and the resident copy still opens its
# dialog on Alt + Left Shift + L. DOSBox runs on a virtual X display; its window is read back
# into text by screen_from_picture.
#
#   second_copy_keystrokes.sh TALLEX.COM screen_from_picture WORKDIR
set -u
com=$1 decoder=$2 work=$3

source "$(dirname "$0")/../keystrokes/keystroke_session.sh"
keystroke_prepare "$work"
cp "$com" "$work/c/TALLEX.COM"
printf '@echo off\r\nTALLEX\r\nif errorlevel 1 echo Exit code 1 or more\r\nif not errorlevel 1 echo Exit code 0\r\n' > "$work/c/AGAIN.BAT"
keystroke_start "$decoder"

keys "cls"; press Return
keys "TALLEX"; press Return
await loaded - 'Loaded, press "<Alt> + <LeftShift> + <L>" to activate\.'
keys "cls"; press Return
keys "AGAIN"; press Return
await refused - 'TALLEX already installed!  Aborting\. \. \.'
await code - 'Exit code 1 or more'
echo "The second copy's screen:"
rows code

open_dialog open
press Return
press n
echo "PASS"
