#!/bin/bash
# The desktop check of the program's own controls. Arguments: the smoke program, a folder for
# this run's files. The dialog on the desktop must match the headless rendering, first with the
# mouse away and then with it over the grey icon button, which then shows its coloured icon
# and its raised edge.
set -u
program=$1
work=$2
source "$(dirname "$0")/../../platform/display/smoke/desktop_session.sh"

# The dialog's client area on the screen against the same area of a reference rendering. A
# loaded machine may take a moment to bring the last paint to the screen, so it looks again for
# up to $desktop_wait seconds before it fails.
compare_client() {
    local reference=$1 name=$2 differing
    read -r cx cy cw ch < <(grep '^client ' "$work/out.txt" | cut -d' ' -f2-)
    read -r wx wy _ < <(grep '^dialog ' "$work/reference.txt" | cut -d' ' -f2-)
    read -r rx ry _ < <(grep '^client ' "$work/reference.txt" | cut -d' ' -f2-)
    convert "$reference" -crop "${cw}x${ch}+$((rx - wx))+$((ry - wy))" +repage "$work/${name}_expected.png"
    for _ in $(seq "$((desktop_wait * 4))"); do
        import -window root -crop "${cw}x${ch}+${cx}+${cy}" +repage "$work/$name.png" || fail "no screenshot"
        differing=$(compare -metric AE "$work/$name.png" "$work/${name}_expected.png" \
            "$work/${name}_difference.png" 2>&1)
        [ "$differing" = "0" ] && return 0
        sleep 0.25
    done
    fail "$differing pixels of the $name dialog differ (see $work/${name}_difference.png)"
}

KAVEL_DISPLAY=headless "$program" --reference "$work/reference_plain.png" "$work/reference_hover.png" >"$work/reference.txt" \
    || fail "the reference rendering failed"
grep -qx "hover 1" "$work/reference.txt" || fail "the headless mouse did not light the grey button"
# In the reference itself: the grey button's icon is grey until hovered, then in colour inside
# a raised edge (highlight at the top left, shadow at the bottom right).
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }
read -r dx dy _ < <(grep '^dialog ' "$work/reference.txt" | cut -d' ' -f2-)
read -r gx gy gw gh < <(grep '^grey ' "$work/reference.txt" | cut -d' ' -f2-)
bx=$((gx - dx)); by=$((gy - dy))
ix=$((bx + (gw - 16) / 2 + 1)); iy=$((by + (gh - 16) / 2 + 1))
[ "$(pixel "$work/reference_plain.png" $ix $iy)" = "srgb(89,89,89)" ] || fail "the resting icon is not grey"
[ "$(pixel "$work/reference_hover.png" $ix $iy)" = "srgb(40,90,220)" ] || fail "the hovered icon is not in colour"
[ "$(pixel "$work/reference_hover.png" $bx $by)" = "srgb(255,255,255)" ] || fail "no raised edge at the top left"
[ "$(pixel "$work/reference_hover.png" $((bx + gw - 1)) $((by + gh - 1)))" = "srgb(128,128,128)" ] \
    || fail "no raised edge at the bottom right"

xdotool mousemove 1000 700
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 KAVEL_DISPLAY=desktop "$program" \
    >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
xvfb_started_pids=("$pid" "${xvfb_started_pids[@]}")
for _ in $(seq "$desktop_steps"); do
    grep -q '^grey ' "$work/out.txt" 2>/dev/null && break
    sleep 0.05
done
timeout "$desktop_wait" xdotool search --sync --onlyvisible --name "^Controls smoke\$" >/dev/null \
    || fail "no dialog on the desktop"
sleep 0.5
compare_client "$work/reference_plain.png" plain

read -r gx gy gw gh < <(grep '^grey ' "$work/out.txt" | cut -d' ' -f2-)
xdotool mousemove $((gx + gw / 2)) $((gy + gh / 2))
wait_for "hover 1"
sleep 0.3
compare_client "$work/reference_hover.png" hover
echo "PASS: the controls dialog on the desktop matches its headless rendering, plain and hovered"
