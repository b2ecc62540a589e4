#!/bin/bash
# The program on the desktop: without a display it refuses with exit code 2 and says why; under
# its own Xvfb server its window "Kavel" appears, its File menu opens with a real click (a
# screenshot of it is kept as start.png), and its close box ends it with exit code 0.
# Arguments: the program, a folder for this run's files.
set -u
program=$1
work=$2
rm -rf "$work" && mkdir -p "$work"
# The program keeps its recent list in this run's folder, not in the user's settings.
export KAVEL_REGISTRY_FILE="$work/registry"
# SDL's desktop libraries leave a little behind that the leak checker cannot place; the shell's
# own code is leak-checked by its unit tests.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

fail() {
    echo "FAIL: $*"
    [ -n "${DISPLAY:-}" ] && import -window root "$work/failure.png" 2>/dev/null && echo "the screen then: $work/failure.png"
    echo "--- program output"; cat "$work/out.txt" 2>/dev/null
    echo "--- program errors"; cat "$work/err.txt" 2>/dev/null
    exit 1
}

source "$(dirname "$0")/../../platform/display/smoke/xvfb.sh"
unset KAVEL_DISPLAY WAYLAND_DISPLAY

# No display it can reach: no display named, a desktop forced without one, a display that
# does not answer. Each ends at once with exit code 2 and says why.
for setting in "KAVEL_DISPLAY=" "KAVEL_DISPLAY=desktop" "DISPLAY=:65000"; do
    env -u DISPLAY -u WAYLAND_DISPLAY "$setting" timeout "$desktop_wait" "$program" >"$work/out.txt" 2>"$work/err.txt"
    code=$?
    [ "$code" = 2 ] || fail "with $setting and no display the program ended with $code, not 2"
    grep -q "needs a display" "$work/err.txt" || fail "with $setting and no display the program did not say why"
done

"$program" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
xvfb_started_pids=("$pid" "${xvfb_started_pids[@]}")

visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | sort; }

# The window and where it lies (X Y WIDTH HEIGHT); a window that goes while it is looked at
# (the display's start-up makes a passing one) is looked for again.
frame=""
geometry=""
for _ in $(seq "$desktop_steps"); do
    frame=$(xdotool search --onlyvisible --name '^Kavel$' 2>/dev/null | head -n1)
    [ -n "$frame" ] && geometry=$(xdotool getwindowgeometry --shell "$frame" 2>/dev/null) && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its window appeared"
    sleep 0.05
done
[ -n "$geometry" ] || fail "no window \"Kavel\" appeared"
eval "$geometry"
# The window's own drawing reached the screen: its caption is no longer the black of an empty screen.
drawn=""
for _ in $(seq "$desktop_steps"); do
    drawn=$(import -window root -crop "1x1+$((X + WIDTH / 2))+$((Y + 8))" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}')
    [ -n "$drawn" ] && [ "$drawn" != "#000000" ] && break
    sleep 0.05
done
[ "$drawn" != "#000000" ] || fail "the window was never drawn"

# The File menu: its title lies in the menu bar below the caption (frame 4, caption 19, menu 19 pixels).
menu=""
for try in 1 2 3; do
    before=$(visible_windows)
    xdotool mousemove $((X + 19)) $((Y + 4 + 19 + 9)) click 1
    for _ in $(seq "$desktop_steps"); do
        menu=$(comm -13 <(echo "$before") <(visible_windows) | head -n1)
        [ -n "$menu" ] && break 2
        sleep 0.05
    done
    echo "try $try: the click did not open the File menu"
done
[ -n "$menu" ] || fail "the File menu did not open"
sleep 0.3 # the pop-up's first painting, for the picture only
import -window root "$work/start.png" || fail "no screenshot"

# Escape closes the pop-up. Without a window manager the pop-up may hold the keyboard, so the
# second Escape, which leaves the menu bar, waits until the keyboard is back with the frame.
xdotool key Escape
for _ in $(seq "$desktop_steps"); do
    visible_windows | grep -qx "$menu" || break
    sleep 0.05
done
visible_windows | grep -qx "$menu" && fail "Escape did not close the menu"
for _ in $(seq "$desktop_steps"); do
    focus=$(xdotool getwindowfocus 2>/dev/null)
    [ "$focus" = "$frame" ] || [ "$focus" = 1 ] && break # 1: the keyboard follows the pointer
    sleep 0.05
done
xdotool key Escape

# The close box at the caption's right end; a click the program took while still leaving its
# menu is given again, as a person would.
for try in 1 2 3; do
    xdotool mousemove $((X + WIDTH - 12)) $((Y + 12)) click 1
    for _ in $(seq "$desktop_steps"); do
        kill -0 "$pid" 2>/dev/null || break 2
        sleep 0.05
    done
    echo "try $try: the close box did not end the program"
done
kill -0 "$pid" 2>/dev/null && fail "the close box did not end the program"
wait "$pid"
code=$?
[ "$code" = 0 ] || fail "the program ended with exit code $code"
echo "PASS: no display refused; window, File menu, screenshot ($work/start.png) and close box on the desktop"
