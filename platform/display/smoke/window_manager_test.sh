#!/bin/bash
# The frame under a window manager (openbox, keeping 40 pixels at the top free for a panel), as
# a person meets it: Alt+F typed the usual way, or Alt held while F is pressed, opens the File
# menu; a tap on the caption leaves the window where it is with the keyboard its own, while a
# drag moves it; a double click on the caption maximizes it to the work area, and it follows
# when the work area changes; a drag of its caption then brings it back to its normal size under
# the pointer; Alt tapped and one click on the caption leave the window as it is; File > Beep
# rings the desktop's bell and writes nothing; and a window whose desktop window another program
# destroys (a dialog's, then the frame's) is closed as by its close box, the program ending
# without an X error.
# Arguments: the smoke program, the window log, a folder for this run's files.
set -u
program=$1
window_log=$2
work=$3
source "$(dirname "$0")/desktop_session.sh"
source "$(dirname "$0")/file_menu_keys.sh"
for tool in openbox xprop; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh installs it)"
done

panel_margin() {
    cat >"$work/rc.xml" <<XML
<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>$1</top><bottom>0</bottom><left>0</left><right>0</right></margins>
</openbox_config>
XML
}
work_area_is() { xprop -root _NET_WORKAREA 2>/dev/null | grep -q "= $1"; }
panel_margin 40
openbox --config-file "$work/rc.xml" >"$work/openbox.txt" 2>&1 &
xvfb_started_pids=("$!" "${xvfb_started_pids[@]}")
wait_until "openbox's work area" work_area_is "0, 40, 1024, 728" || fail "openbox set no work area"
watch_windows "$window_log"
start_program
wait_focus "$frame_id" "the frame"

# Where the frame lies now, by its latest report (X Y W H).
placed_now() { grep -E '^(frame|placed) ' "$work/out.txt" | tail -n1 | cut -d' ' -f2-; }
placed_is() { [ "$(placed_now)" = "$1" ]; }

# Alt held, F pressed and let go, Alt let go: the File menu opens; Escape twice leaves it.
popup_mapped() { [ -n "$(windows_mapped_since "$lines")" ]; }
file_menu_by_keys() {
    lines=$(window_log_lines)
    xdotool key alt+f
    wait_until "the File menu" popup_mapped || fail "Alt+F opened no menu $1"
    menu_popup=$(windows_mapped_since "$lines" | head -n1)
    xdotool key Escape Escape
    wait_until "the File menu to close" window_gone "$menu_popup" || fail "Escape did not close the File menu"
}
file_menu_by_keys ""

# A tap on the caption, the pointer then moving on without the button: the window stays, and
# the keyboard is still the program's.
read -r fx fy fw fh <<<"$(placed_now)"
xdotool mousemove $((fx + 200)) $((fy + 10)) click 1
sleep 0.3
xdotool mousemove $((fx + 320)) $((fy + 120))
sleep 0.5
[ "$(placed_now)" = "$fx $fy $fw $fh" ] || fail "a tap on the caption moved the window to $(placed_now)"
file_menu_by_keys "after a tap on the caption"

# Alt tapped puts the menu bar in keyboard mode; one click on the caption then only ends that
# mode: the window neither moves nor maximizes, and Alt+F works as before.
read -r fx fy fw fh <<<"$(placed_now)"
xdotool key alt
sleep 0.3
xdotool mousemove $((fx + 200)) $((fy + 10)) click 1
sleep 1
[ "$(placed_now)" = "$fx $fy $fw $fh" ] || fail "Alt tapped, then one click on the caption put the window at $(placed_now)"
file_menu_by_keys "after Alt and a click on the caption"

# A drag by the caption moves the window with the pointer.
xdotool mousemove $((fx + 200)) $((fy + 10)) mousedown 1
for step in 3 10 30 60; do
    sleep 0.1
    xdotool mousemove $((fx + 200 + step)) $((fy + 10 + step))
done
sleep 0.3
xdotool mouseup 1
moved() { read -r x y _ <<<"$(placed_now)"; [ $((x - fx)) -ge 40 ] && [ $((y - fy)) -ge 40 ]; }
wait_until "the window to follow the drag" moved || fail "the drag left the window at $(placed_now), from $fx $fy"

# A double click on the caption maximizes the frame to the work area.
read -r fx fy fw fh <<<"$(placed_now)"
xdotool mousemove $((fx + 200)) $((fy + 10)) click --repeat 2 --delay 80 1
wait_until "the frame maximized" placed_is "0 40 1024 728" || fail "maximized, the frame lies at $(placed_now)"
wait_part_still "1024x768+0+0" "the maximized frame"
import -window root "$work/maximized.png" || fail "no screenshot"
# The panel grows: the maximized frame follows the work area.
panel_margin 60
openbox --reconfigure
wait_until "the frame in the new work area" placed_is "0 60 1024 708" ||
    fail "after the work area changed the frame lies at $(placed_now)"

# A drag of the maximized frame's caption brings it back to its normal size, its caption under
# the pointer, which then moves it.
xdotool mousemove 500 70 mousedown 1
for step in 5 20 60 100; do
    sleep 0.1
    xdotool mousemove $((500 + step)) $((70 + step))
done
sleep 0.3
xdotool mouseup 1
restored_under_pointer() {
    local x y w h
    read -r x y w h <<<"$(placed_now)"
    [ "$w $h" = "$fw $fh" ] && [ "$x" -le 600 ] && [ $((x + w)) -gt 600 ] && [ "$y" -le 170 ] && [ $((y + 30)) -gt 170 ]
}
wait_until "the frame restored under the pointer" restored_under_pointer ||
    fail "dragged by its caption, the maximized frame lies at $(placed_now) (normal size $fw x $fh)"
import -window root "$work/restored.png" || fail "no screenshot"

# The bell: the desktop's, not a character on the error output. File > Beep is chosen by keys
# given together and given as a person's presses come.
lines=$(window_log_lines)
for way in together held; do
    file_menu_beep_by_keys "$way"
done
rang() { tail -n +"$((lines + 1))" "$work/windows.txt" | grep -qx bell; }
wait_until "the desktop's bell" rang || fail "the bell did not ring on the desktop"

# Another program destroys the desktop window of the modal dialog, then the frame's: each is
# closed as by its close box, and the program ends.
lines=$(window_log_lines)
xdotool key alt+f
wait_until "the File menu" popup_mapped || fail "Alt+F opened no menu"
xdotool key a
wait_for "dialog shown"
dialog=$(wait_window "About smoke")
xdotool windowclose "$dialog"
wait_for "dialog closed 2"
xdotool windowclose "$frame_id"
wait_end
code=$?
[ "$code" = 0 ] || fail "after its window was destroyed the program ended with exit code $code"
said_line "exit" || fail "the program did not end its message loop"
grep -q $'\a' "$work/err.txt" && fail "a bell character went to the error output"
grep -qi "X Error" "$work/err.txt" && fail "an X error ended the program"
echo "PASS: menu by Alt+F (keys together and held), caption tap and drag, a click on the caption after Alt, maximize to the work area and after it, restore by a drag, bell, window closed from outside ($work/maximized.png, $work/restored.png)"
