#!/bin/bash
# The program on the desktop: without a display it refuses with exit code 2 and says why; under
# its own Xvfb server its window "Kavel" appears, its File menu opens with a real click (a
# screenshot of it is kept as start.png), Escape closes it and gives the keyboard back to the
# main window, and its close box ends it with exit code 0.
# Arguments: the program, a folder for this run's files.
set -u
program=$1
work=$2
source "$(dirname "$0")/../../platform/display/smoke/desktop_session.sh"
unset KAVEL_DISPLAY WAYLAND_DISPLAY
# The program keeps its recent list in this run's folder, not in the user's settings.
export KAVEL_REGISTRY_FILE="$work/registry"
# SDL's desktop libraries leave a little behind that the leak checker cannot place; the shell's
# own code is leak-checked by its unit tests.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

# No display it can reach: no display named, a desktop forced without one, a display that
# does not answer. Each ends at once with exit code 2 and says why.
for setting in "KAVEL_DISPLAY=" "KAVEL_DISPLAY=desktop" "DISPLAY=:65000"; do
    env -u DISPLAY -u WAYLAND_DISPLAY "$setting" timeout "$desktop_wait" "$program" >"$work/out.txt" 2>"$work/err.txt"
    code=$?
    [ "$code" = 2 ] || fail "with $setting and no display the program ended with $code, not 2"
    grep -q "needs a display" "$work/err.txt" || fail "with $setting and no display the program did not say why"
done

run_program "$program"

# The window and where it lies (X Y WIDTH HEIGHT).
frame=$(wait_window "Kavel")
[[ "$frame" =~ ^[0-9]+$ ]] || fail "no window \"Kavel\" appeared: $frame"
place_window "$frame" "main window"
# The window's own drawing reached the screen: its caption is no longer the black of an empty screen.
wait_drawn $((X + WIDTH / 2)) $((Y + 8))

# The File menu: its title lies in the menu bar below the caption (frame 4, caption 19, menu 19 pixels).
menu=""
for try in 1 2 3; do
    before=$(visible_windows)
    xdotool mousemove $((X + 19)) $((Y + 4 + 19 + 9)) click 1
    settled_seen=""
    wait_until "the File menu" new_window_settled "$before" && menu=$settled && break
    echo "try $try: the click did not open the File menu"
done
[ -n "$menu" ] || fail "the File menu did not open"
sleep 0.3 # the pop-up's first painting, for the picture only
import -window root "$work/start.png" || fail "no screenshot"

# Escape closes the pop-up, and the keyboard is the main window's again, as it was before the
# menu opened; the second Escape, which leaves the menu bar, goes to it.
xdotool key Escape
wait_until "the File menu to close" window_gone "$menu" || fail "Escape did not close the menu"
wait_focus "$frame" "the main window"
xdotool key Escape

# The close box at the caption's right end; a click the program took while still leaving its
# menu is given again after a few seconds, as a person would, within the desktop wait.
tries=$(((desktop_wait + 9) / 10))
for try in $(seq "$tries"); do
    xdotool mousemove $((X + WIDTH - 12)) $((Y + 12)) click 1
    desktop_wait=10 wait_until "the program to end" program_ended "$pid" && break
    echo "try $try: the close box did not end the program"
done
kill -0 "$pid" 2>/dev/null && fail "the close box did not end the program"
wait "$pid"
code=$?
[ "$code" = 0 ] || fail "the program ended with exit code $code"
echo "PASS: no display refused; window, File menu, screenshot ($work/start.png) and close box on the desktop"
