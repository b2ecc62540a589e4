#!/bin/bash
# The desktop smoke test. Arguments: the smoke program, a folder for this run's files.
set -u
program=$1
work=$2
source "$(dirname "$0")/desktop_session.sh"

# The headless display's rendering of the scene.
KAVEL_DISPLAY=headless "$program" --reference "$work/reference.png" >"$work/reference.txt" \
    || fail "the reference rendering failed"

start_program
wait_for "$(grep '^menu ' "$work/reference.txt")"

# The menu: a click on "File" opens it; its first item opens the modal dialog.
mx=$(field menu "$work/out.txt" 2); my=$(field menu "$work/out.txt" 3)
mh=$(field menu "$work/out.txt" 5)
xdotool mousemove $((mx + 10)) $((my + mh / 2)) click 1
sleep 0.3
xdotool mousemove $((mx + 20)) $((my + mh + 10)) click 1
wait_for "dialog shown"
wait_window "About smoke"
# While the dialog runs, the frame ignores input: a click on its close box does nothing.
fx=$(field frame "$work/out.txt" 2); fy=$(field frame "$work/out.txt" 3); fw=$(field frame "$work/out.txt" 4)
xdotool mousemove $((fx + fw - 12)) $((fy + 12)) click 1
sleep 0.3
kill -0 "$pid" 2>/dev/null || fail "the frame closed while its dialog ran"
xdotool key Return
wait_for "dialog closed 1"

# xdotool types a character it has to borrow a key for in lower case unless Shift is held.
xdotool key shift+Aring
xdotool type --delay 30 "sa 1923"
wait_for "text Åsa 1923"
sleep 0.3

# The client area on the screen against the headless rendering of the same scene.
read -r cx cy cw ch < <(grep '^client ' "$work/out.txt" | cut -d' ' -f2-)
read -r wx wy _ < <(grep '^frame ' "$work/reference.txt" | cut -d' ' -f2-)
read -r rx ry _ < <(grep '^client ' "$work/reference.txt" | cut -d' ' -f2-)
import -window root -crop "${cw}x${ch}+${cx}+${cy}" +repage "$work/screen.png" || fail "no screenshot"
convert "$work/reference.png" -crop "${cw}x${ch}+$((rx - wx))+$((ry - wy))" +repage "$work/reference_client.png"
differing=$(compare -metric AE "$work/screen.png" "$work/reference_client.png" "$work/difference.png" 2>&1)
[ "$differing" = "0" ] || fail "$differing pixels of the client area differ (see $work/difference.png)"

# The close button ends the program with exit code 0.
xdotool mousemove $((fx + fw - 12)) $((fy + 12)) click 1
wait_end
code=$?
[ "$code" = 0 ] || fail "the program ended with exit code $code"
echo "PASS: menu, modal dialog, typed text, screenshot and close on the desktop"
