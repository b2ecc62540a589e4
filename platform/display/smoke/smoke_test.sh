#!/bin/bash
# The desktop smoke test. Arguments: the smoke program, a folder for this run's files, the
# window log tool.
set -u
program=$1
work=$2
window_log=$3
source "$(dirname "$0")/desktop_session.sh"
source "$(dirname "$0")/file_menu_keys.sh"

# The headless display's rendering of the scene.
KAVEL_DISPLAY=headless "$program" --reference "$work/reference.png" >"$work/reference.txt" \
    || fail "the reference rendering failed"

# A top-level window's first showing maps one desktop window, the one that stays: no window
# flashes up and is replaced by another (which a person would see, and a script that found it
# by name would lose).
watch_windows "$window_log"
start_program
wait_for "$(grep '^menu ' "$work/reference.txt")"
sleep 1
mapped=$(windows_mapped_since 1)
[ "$mapped" = "$frame_id" ] || fail "the frame's first showing mapped the desktop windows $(echo $mapped) for the frame $frame_id (see $work/windows.txt)"

# The menu: a click on "File" opens it; its first item opens the modal dialog. On a loaded
# machine X can take a click before the new pop-up is ready for it, so a person's second try is
# allowed; a menu that never works still fails.
mx=$(field menu "$work/out.txt" 2); my=$(field menu "$work/out.txt" 3)
mh=$(field menu "$work/out.txt" 5)
for try in 1 2 3; do
    before=$(visible_windows)
    xdotool mousemove $((mx + 10)) $((my + mh / 2)) click 1
    menu_id=$(wait_new_window "$before") # the pop-up menu
    [[ "$menu_id" =~ ^[0-9]+$ ]] || fail "the menu did not open: $menu_id"
    sleep 0.5
    log_mark=$(window_log_lines)
    xdotool mousemove $((mx + 20)) $((my + mh + 10)) click 1
    for _ in $(seq "$desktop_steps"); do
        grep -qx "dialog shown" "$work/out.txt" && break 2
        sleep 0.05
    done
    echo "try $try: the menu's item did not open the dialog"
    xdotool key Escape Escape
done
wait_for "dialog shown"
dialog_id=$(wait_window "About smoke")
[[ "$dialog_id" =~ ^[0-9]+$ ]] || fail "the dialog is not on the desktop: $dialog_id"
wait_focus "$dialog_id" "the dialog"
# The dialog, too, was mapped once.
sleep 1
mapped=$(windows_mapped_since "$log_mark")
[ "$mapped" = "$dialog_id" ] || fail "the dialog's first showing mapped the desktop windows $(echo $mapped) for the dialog $dialog_id (see $work/windows.txt)"
# While the dialog runs, the frame ignores input: a click on its close box does nothing.
fx=$(field frame "$work/out.txt" 2); fy=$(field frame "$work/out.txt" 3); fw=$(field frame "$work/out.txt" 4)
xdotool mousemove $((fx + fw - 12)) $((fy + 12)) click 1
sleep 0.3
kill -0 "$pid" 2>/dev/null || fail "the frame closed while its dialog ran"
xdotool key Return
wait_for "dialog closed 1"
wait_focus "$frame_id" "the frame"

# A menu opened and left with Escape gives the keyboard back to the frame.
before=$(visible_windows)
xdotool mousemove $((mx + 10)) $((my + mh / 2)) click 1
menu_id=$(wait_new_window "$before")
[[ "$menu_id" =~ ^[0-9]+$ ]] || fail "the menu did not open again: $menu_id"
# The pop-up may hold the keyboard until it goes, so the second Escape, which leaves the menu
# bar, waits until the keyboard is back with the frame.
xdotool key Escape
wait_until "the menu to close" window_gone "$menu_id" || fail "Escape did not close the menu"
wait_focus "$frame_id" "the frame"
xdotool key Escape

# xdotool types a character it has to borrow a key for in lower case unless Shift is held,
# and the program must have read the key before xdotool gives the key back.
xdotool key --delay 300 shift+Aring # it restores the borrowed key after the delay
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

# A click that comes at once after the desktop gave the frame the keyboard is a click all the
# same: one was lost when the keyboard came back from a pop-up that went just before it.
xdotool mousemove $((mx + 10)) $((my + mh / 2))
xdotool windowfocus "$(xdotool search --maxdepth 0 --name '')" # the keyboard to the screen's root
before=$(visible_windows)
xdotool windowfocus "$frame_id" click 1
menu_id=$(wait_new_window "$before")
[[ "$menu_id" =~ ^[0-9]+$ ]] || fail "a click right after the frame got the keyboard opened no menu: $menu_id"
xdotool key Escape
wait_until "the menu to close" window_gone "$menu_id" || fail "Escape did not close the menu"
wait_focus "$frame_id" "the frame"
xdotool key Escape

# With no window manager each pop-up takes the keyboard as it shows: the File menu opens from
# the keyboard all the same, however the keys come, and stays open while Alt is let go.
for way in together held; do
    file_menu_beep_by_keys "$way"
    wait_focus "$frame_id" "the frame"
done

# The close button ends the program with exit code 0.
xdotool mousemove $((fx + fw - 12)) $((fy + 12)) click 1
wait_end
code=$?
[ "$code" = 0 ] || fail "the program ended with exit code $code"
echo "PASS: menu, modal dialog, typed text, screenshot, a click right after the keyboard came back, File menu by Alt+F (keys together and held; $work/file_menu_held.png), and close on the desktop"
