#!/bin/bash
# The counting dialog end to end in DOSBox, driven by real keystrokes through its window:
# TALLEX loaded at the prompt, Alt + Left Shift + L, a string typed and counted, N, and the
# screen as it was before; then the same over SCRNWAIT, a program waiting on interrupt 16h. DOSBox runs on a virtual X display; its window is read back into
# text by screen_from_picture, so every step prints the screen it saw.
#
#   dialog_keystrokes.sh TALLEX.COM SCRNWAIT.COM screen_from_picture WORKDIR [PICTURE.png]
#
# With PICTURE.png, the window showing the counted string is kept there (the README's picture).
set -u
com=$1 waiter=$2 decoder=$3 work=$4 keep=${5:-}

source "$(dirname "$0")/../keystrokes/keystroke_session.sh"
keystroke_prepare "$work"
cp "$com" "$work/c/TALLEX.COM"
cp "$waiter" "$work/c/SCRNWAIT.COM"
keystroke_start "$decoder"

keys "cls"; press Return
keys "TALLEX"; press Return
await before - 'Loaded, press "<Alt> + <LeftShift> + <L>" to activate\.'
await_prompt before
settle before

open_dialog open

keys "  two words  "; press Return
await counted 7 'The # of characters in the string is: 9 '
echo "The dialog after counting \"  two words  \" (text, then attributes):"
cat "$work/counted.txt"
[ -n "$keep" ] && cp "$work/counted.png" "$keep"

fail=0
# The ten rows as every ring expects them, in the colours of mode 3.
"$decoder" --expect "$calibration" "$work/counted.ppm" "$(dirname "$0")/../golden/dialog.txt" 3 ||
  { echo "FAIL: the dialog differs from tests/golden/dialog.txt"; fail=1; }

# Answers N and waits until the screen is again the one of capture $1, comparing it as capture
# $2; the differences are listed if it never comes back.
close_and_compare() {
  local deadline=$((SECONDS + patience))
  press n
  until capture "$2" &&
      "$decoder" --diff "$calibration" "$work/$1.ppm" "$work/$2.ppm" > "$work/$2.diff"; do
    if ((SECONDS >= deadline)); then
      echo "FAIL: the screen after N differs from the screen before the hot key:"
      cat "$work/$2.diff"
      fail=1
      return
    fi
    sleep 0.2
  done
}
close_and_compare before after
echo "The screen after N:"
rows after

# Again over a program that waits on interrupt 16h and has painted every cell differently.
keys "SCRNWAIT"; press Return
await painted 25 '^25|opqrstuvw yz!"#'
settle painted
open_dialog open2
# The next pop-up offers the last text; a character typed first replaces it. The title is drawn
# before the field, so the field is waited for.
await open2 5 '^ 5|│ two words[_ ]'
keys "abc"; press Return
await counted2 7 'The # of characters in the string is: 3 '
close_and_compare painted painted_after
press Escape
# The prompt comes back in the colours SCRNWAIT left, so its C may not show.
await exited - ':\\>'

[ $fail == 0 ] && echo "PASS"
exit $fail
