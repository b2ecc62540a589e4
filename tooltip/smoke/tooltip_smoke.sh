#!/bin/bash
# One of the tooltip's scenes on the desktop against its headless rendering, pixel for pixel:
# "effects" (gradient, palette pattern, shadow, blend) or "html" (the list row's tip and a table
# with borders, a rule and a link).
# Arguments: the smoke program, the scene, a folder for this run's files.
set -u
program=$1
scene=$2
work=$3
source "$(dirname "$0")/../../platform/display/smoke/desktop_session.sh"

KAVEL_DISPLAY=headless "$program" --scene "$scene" --reference "$work/reference.png" >"$work/reference.txt" \
    || fail "the reference rendering failed"

# SDL's desktop libraries keep a little memory the leak checker cannot place; the program's
# own drawing is leak-checked by the unit tests.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 KAVEL_DISPLAY=desktop "$program" --scene "$scene" \
    >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
xvfb_started_pids=("$pid" "${xvfb_started_pids[@]}")
wait_for painted
timeout "$desktop_wait" xdotool search --sync --onlyvisible --name '^Tooltip smoke$' >/dev/null || fail "no window on the desktop"

read -r cx cy cw ch < <(grep '^client ' "$work/out.txt" | cut -d' ' -f2-)
read -r wx wy < <(grep '^window ' "$work/reference.txt" | cut -d' ' -f2-)
read -r rx ry _ < <(grep '^client ' "$work/reference.txt" | cut -d' ' -f2-)
# The desktop may take a moment to show the first frame; the comparison is retried until it
# matches or the desktop tests' bound has passed.
for _ in $(seq "$((desktop_wait * 4))"); do
    import -window root -crop "${cw}x${ch}+${cx}+${cy}" +repage "$work/screen.png" || fail "no screenshot"
    convert "$work/reference.png" -crop "${cw}x${ch}+$((rx - wx))+$((ry - wy))" +repage "$work/reference_client.png"
    differing=$(compare -metric AE "$work/screen.png" "$work/reference_client.png" "$work/difference.png" 2>&1)
    [ "$differing" = "0" ] && break
    sleep 0.25
done
[ "$differing" = "0" ] || fail "$differing pixels of the client area differ (see $work/difference.png)"
echo "PASS: the $scene scene on the desktop matches the headless rendering"
