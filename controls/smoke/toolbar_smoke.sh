#!/bin/bash
# The toolbar on the desktop: the frame with the program's bar looks as the headless display
# draws it, a click on "JPEG:" reaches the frame, and on the left edge the bar shows none of its
# controls. Arguments: the smoke program, a folder for this run's files.
set -u
program=$1
work=$2
source "$(dirname "$0")/../../platform/display/smoke/desktop_session.sh"

# Starts the program with the given arguments and waits until its frame is on the screen.
start() {
    # SDL's desktop libraries keep a little memory the leak checker cannot place; the program's
    # own code is leak-checked by the unit tests.
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 KAVEL_DISPLAY=desktop "$program" "$@" \
        >"$work/out.txt" 2>"$work/err.txt" &
    pid=$!
    xvfb_started_pids=("$pid" "${xvfb_started_pids[@]}")
    wait_for painted
    timeout "$desktop_wait" xdotool search --sync --onlyvisible --name '^Toolbar smoke$' >/dev/null \
        || fail "no frame on the desktop"
}

stop() {
    read -r fx fy fw _ < <(grep '^frame ' "$work/out.txt" | cut -d' ' -f2-)
    xdotool mousemove $((fx + fw - 12)) $((fy + 12)) click 1
    for _ in $(seq "$desktop_steps"); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$pid" 2>/dev/null && fail "the program did not end"
    wait "$pid" || fail "the program ended with exit code $?"
}

# The client area on the screen against the headless rendering; retried while the desktop
# shows the first frame, which a loaded machine can take seconds for, up to $desktop_wait seconds.
compare_client() {
    local name=$1 reference=$2 layout=$3
    read -r cx cy cw ch < <(grep '^client ' "$work/out.txt" | cut -d' ' -f2-)
    read -r wx wy < <(grep '^window ' "$layout" | cut -d' ' -f2-)
    read -r rx ry _ < <(grep '^client ' "$layout" | cut -d' ' -f2-)
    for _ in $(seq "$((desktop_wait * 4))"); do
        import -window root -crop "${cw}x${ch}+${cx}+${cy}" +repage "$work/$name.png" || fail "no screenshot"
        convert "$reference" -crop "${cw}x${ch}+$((rx - wx))+$((ry - wy))" +repage "$work/${name}_reference.png"
        differing=$(compare -metric AE "$work/$name.png" "$work/${name}_reference.png" "$work/${name}_difference.png" 2>&1)
        [ "$differing" = "0" ] && return 0
        sleep 0.25
    done
    fail "$differing pixels of the $name client area differ (see $work/${name}_difference.png)"
}

# How many black pixels (the controls' texts and marks) a part of a picture holds.
black_pixels() {
    convert "$1" -crop "$2" +repage -fill white +opaque black -fill black -opaque black -format '%[fx:int(w*h*(1-mean))]' info:
}

KAVEL_DISPLAY=headless "$program" --reference "$work/reference.png" >"$work/reference.txt" \
    || fail "the reference rendering failed"
KAVEL_DISPLAY=headless "$program" --left --reference "$work/reference_left.png" >"$work/reference_left.txt" \
    || fail "the reference rendering of the bar on the left failed"

# Docked at the top: the bar and its controls as the headless display draws them.
start
compare_client top "$work/reference.png" "$work/reference.txt"
read -r _ _ bw bh < <(grep '^bar ' "$work/out.txt" | cut -d' ' -f2-)
[ "$(black_pixels "$work/top.png" "${bw}x${bh}+0+0")" -gt 0 ] || fail "the bar at the top shows no controls"

# A click on "JPEG:" toggles its check, and another toggles it back.
read -r bx by bw bh < <(grep '^box ' "$work/out.txt" | cut -d' ' -f2-)
xdotool mousemove $((bx + 8)) $((by + bh / 2)) click 1
wait_for "JPEG: 0"
xdotool mousemove $((bx + 30)) $((by + bh / 2)) click 1
wait_for "JPEG: 1"
stop

# Docked at the left: no control of the bar is to be seen.
start --left
compare_client left "$work/reference_left.png" "$work/reference_left.txt"
read -r _ _ cw ch < <(grep '^client ' "$work/out.txt" | cut -d' ' -f2-)
[ "$(black_pixels "$work/left.png" "${cw}x${ch}+0+0")" = 0 ] || fail "controls show on the bar at the left"
stop
echo "PASS: the toolbar matches its headless rendering, \"JPEG:\" toggles on a click, and on the left edge no control shows"
