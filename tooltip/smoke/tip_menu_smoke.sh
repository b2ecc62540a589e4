#!/bin/bash
# The list's tip and the menu look on the desktop against their headless rendering: an xdotool
# rest over the list shows the tip, a click on "File" opens the pop-up in the look, and the
# screen inside each window's rectangle is the headless display's picture, pixel for pixel.
# Arguments: the smoke program, a folder for this run's files.
# Without Xvfb, xdotool or ImageMagick there is no desktop to check: the test is skipped (77).
set -u
program=$1
work=$2
for tool in Xvfb xdotool import compare convert; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing, so there is no desktop to check"; exit 77; }
done
source "$(dirname "$0")/../../platform/display/smoke/desktop_session.sh"

KAVEL_DISPLAY=headless "$program" --reference "$work" >"$work/reference.txt" 2>"$work/reference_err.txt" \
    || fail "the reference rendering failed: $(cat "$work/reference_err.txt")"

# The pointer starts away from the frame, so that the only rest over the list is the one below.
xdotool mousemove 1000 700
# SDL's desktop libraries keep a little memory the leak checker cannot place; the program's
# own drawing is leak-checked by the unit tests.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 KAVEL_DISPLAY=desktop "$program" \
    >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
xvfb_started_pids=("$pid" "${xvfb_started_pids[@]}")
wait_for painted
wait_window "Tip and menu smoke" >/dev/null
for what in frame rest menu; do
    [ "$(grep "^$what " "$work/out.txt")" = "$(grep "^$what " "$work/reference.txt")" ] \
        || fail "the $what lies elsewhere than on the headless display"
done

# Compares the screen inside a rectangle with the headless picture of the window there. Both
# come from the same drawing code into a 32-bit virtual screen, which the desktop shows without
# conversion on its 24-bit screen: any differing pixel is a fault (a stale capture of the screen
# beneath, a wrong outline, a paint that never reached the desktop), so the tolerance is none.
# The desktop may take a moment to show a window's last paint (seconds on a loaded machine); the
# comparison is retried for up to $desktop_wait seconds.
compare_window() {
    local name=$1 x y w h differing=
    read -r x y w h < <(grep "^$name " "$work/out.txt" | tail -n1 | cut -d' ' -f2-)
    [ "$name $x $y $w $h" = "$(grep "^$name " "$work/reference.txt")" ] \
        || fail "the $name lies at $x $y $w $h, on the headless display at $(grep "^$name " "$work/reference.txt")"
    for _ in $(seq "$((desktop_wait * 4))"); do
        import -window root -crop "${w}x${h}+${x}+${y}" +repage "$work/${name}_screen.png" || fail "no screenshot"
        differing=$(compare -metric AE "$work/${name}_screen.png" "$work/$name.png" "$work/${name}_difference.png" 2>&1)
        [ "$differing" = "0" ] && return 0
        sleep 0.25
    done
    fail "$differing pixels of the $name differ from the headless rendering (see $work/${name}_difference.png)"
}

# The rest over the list: the tip shows after its wait.
read -r rx ry < <(grep '^rest ' "$work/out.txt" | cut -d' ' -f2-)
xdotool mousemove "$rx" "$ry"
wait_for "$(grep '^tip ' "$work/reference.txt")"
compare_window tip

# The click on "File": the tip goes and the pop-up opens in the look. The click is given once:
# it comes right after the tip, which had the keyboard while the pointer was over it, went and
# the keyboard came back to the frame, and such a click was once lost (about one run in 150).
read -r mx my mw mh < <(grep '^menu ' "$work/out.txt" | cut -d' ' -f2-)
xdotool mousemove $((mx + mw / 2)) $((my + mh / 2)) click 1
wait_for "$(grep '^popup ' "$work/reference.txt")"
compare_window popup

# Escape closes the pop-up; a click in the list leaves the menu bar, however many of the keys
# the pop-up took. Then the close box ends the program with exit code 0; on a loaded machine X
# may give the first click to a frame still busy with the menu, so a person's second try is
# allowed.
xdotool key Escape
wait_for "popup gone"
xdotool mousemove "$rx" "$ry" click 1
read -r fx fy fw _ < <(grep '^frame ' "$work/out.txt" | cut -d' ' -f2-)
for _ in 1 2 3; do
    sleep 0.3
    xdotool mousemove $((fx + fw - 12)) $((fy + 12)) click 1
    for _ in $(seq 40); do
        kill -0 "$pid" 2>/dev/null || break 2
        sleep 0.05
    done
done
wait_end
code=$?
[ "$code" = 0 ] || fail "the program ended with exit code $code"
echo "PASS: the tip after a rest over the list and the pop-up in the look match their headless rendering"
