#!/bin/bash
# The desktop check of the path edit and the folder picker. Arguments: the smoke program, a
# folder for this run's files. The dialog, the file dialog its browse button opens and the
# folder picker its second button opens, each opened by a click, must match the headless
# rendering.
set -u
program=$1
work=$2
source "$(dirname "$0")/../../platform/display/smoke/desktop_session.sh"
mkdir -p "$work/tree/Farm" "$work/tree/Mill"
echo scan >"$work/tree/scan.jpg"
tree=$(cd "$work/tree" && pwd -P)

# Waits up to $desktop_wait seconds for a line of the program's output that begins so (in place
# of the session's whole-line wait).
wait_for() {
    for _ in $(seq "$desktop_steps"); do
        grep -q -- "^$1" "$work/out.txt" 2>/dev/null && return 0
        sleep 0.05
    done
    fail "the program never said \"$1\""
}

rect() { grep "^$1 " "$2" | tail -n1 | awk -v n="$(echo "$1" | wc -w)" '{print $(n+1), $(n+2), $(n+3), $(n+4)}'; }

# A client area on the screen against the same area of a reference rendering of its window.
# A loaded machine may take a moment to bring the last paint to the screen (and a caret
# blinks), so it looks again for up to $desktop_wait seconds before it fails.
compare_client() {
    local reference=$1 window=$2 client=$3 name=$4 differing
    read -r cx cy cw ch < <(rect "$client" "$work/out.txt")
    read -r wx wy _ < <(rect "$window" "$work/reference.txt")
    read -r rx ry rw rh < <(rect "$client" "$work/reference.txt")
    [ "$cw $ch" = "$rw $rh" ] || fail "the $name client area is ${cw}x${ch} on the desktop, ${rw}x${rh} headless"
    convert "$reference" -crop "${cw}x${ch}+$((rx - wx))+$((ry - wy))" +repage "$work/${name}_expected.png"
    for _ in $(seq "$((desktop_wait * 4))"); do
        import -window root -crop "${cw}x${ch}+${cx}+${cy}" +repage "$work/$name.png" || fail "no screenshot"
        differing=$(compare -metric AE "$work/$name.png" "$work/${name}_expected.png" \
            "$work/${name}_difference.png" 2>&1)
        [ "$differing" = "0" ] && return 0
        sleep 0.25
    done
    fail "$differing pixels of the $name differ (see $work/${name}_difference.png)"
}

click_middle() {
    read -r x y w h < <(rect "$1" "$work/out.txt")
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

KAVEL_DISPLAY=headless "$program" --reference "$tree" "$work/reference_main.png" "$work/reference_file.png" \
    "$work/reference_picker.png" >"$work/reference.txt" || fail "the reference rendering failed"
grep -q '^modal picker ' "$work/reference.txt" || fail "the headless click did not open the picker"

xdotool mousemove 1000 700
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 KAVEL_DISPLAY=desktop "$program" "$tree" \
    >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
xvfb_started_pids=("$pid" "${xvfb_started_pids[@]}")
wait_for "pick "
timeout "$desktop_wait" xdotool search --sync --onlyvisible --name "^Pickers smoke\$" >/dev/null \
    || fail "no dialog on the desktop"
sleep 0.5
compare_client "$work/reference_main.png" dialog client dialog

click_middle browse
wait_for "modal file "
compare_client "$work/reference_file.png" "window file" "modal file" "file dialog"
click_middle "cancel file"
wait_for "closed file"

click_middle pick
wait_for "modal picker "
compare_client "$work/reference_picker.png" "window picker" "modal picker" "folder picker"
click_middle "cancel picker"
wait_for "closed picker"
echo "PASS: the path edit's dialog, its file dialog and the folder picker on the desktop match their headless rendering"
