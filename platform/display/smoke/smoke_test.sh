#!/bin/bash
# The desktop smoke test. Arguments: the smoke program, a folder for this run's files.
set -u
program=$1
work=$2
here=$(dirname "$0")
rm -rf "$work" && mkdir -p "$work"
source "$here/xvfb.sh"

fail() {
    echo "FAIL: $*"
    echo "--- program output"; cat "$work/out.txt" 2>/dev/null
    echo "--- program errors"; cat "$work/err.txt" 2>/dev/null
    exit 1
}
# Waits up to 5 seconds for a line of the program's output.
wait_for() {
    for _ in $(seq 100); do
        grep -qxF -- "$1" "$work/out.txt" 2>/dev/null && return 0
        sleep 0.05
    done
    fail "the program never said \"$1\""
}
field() { grep "^$1 " "$2" | head -n1 | cut -d' ' -f"$3"; }

# The headless display's rendering of the scene.
KAVEL_DISPLAY=headless "$program" --reference "$work/reference.png" >"$work/reference.txt" \
    || fail "the reference rendering failed"

# SDL loads and unloads the desktop's libraries itself, and the session bus library keeps a
# little from its attempt to reach a bus that a bare X server does not have; the leak checker
# cannot tell whose that is, so it is off for this run (the backend's own code is leak-checked
# by the unit tests).
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 KAVEL_DISPLAY=desktop "$program" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
xvfb_started_pids=("$pid" "${xvfb_started_pids[@]}")
wait_for "$(grep '^menu ' "$work/reference.txt")"
# Waits up to 5 seconds for a desktop window of that title to be on the screen.
wait_window() {
    timeout 5 xdotool search --sync --onlyvisible --name "^$1\$" >/dev/null || fail "no window \"$1\" appeared"
}
wait_window "Smoke frame"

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
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
kill -0 "$pid" 2>/dev/null && fail "the close button did not end the program"
wait "$pid"
code=$?
[ "$code" = 0 ] || fail "the program ended with exit code $code"
echo "PASS: menu, modal dialog, typed text, screenshot and close on the desktop"
