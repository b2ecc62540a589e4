#!/bin/bash
# Open File through the program's own chooser, on a desktop of its own (Xvfb with openbox) and
# no session bus, so that no desktop portal answers. The home folder holds bild_001.jpg ...
# bild_040.jpg: File > Open File starts there with the keyboard in File name, and "bild_010"
# typed with Enter opens bild_010.jpg's record, not the first row's. Then a full path on the
# desktop's clipboard, pasted with Ctrl+V and Enter at once, opens that file. Last, a new
# window's Open File starts in the folder used last: "bild.jpg" and Enter open the file of
# that folder. Screenshots are kept for a reviewer. A missing tool fails.
# Arguments: the program, a folder for this run's files.
set -u
program=$(realpath "$1")
work=$2
# No session bus to find a portal on.
export DBUS_SESSION_BUS_ADDRESS=
export XDG_RUNTIME_DIR="$work/runtime"
source "$(dirname "$0")/chooser_common.sh"
mkdir -p "$XDG_RUNTIME_DIR"
command -v xclip >/dev/null || fail "xclip is missing (tools/install-deps.sh installs it)"
for number in $(seq -f %03g 1 40); do cp "$archive/Åker/bild.jpg" "$HOME/bild_$number.jpg"; done

# File > Open File in the active main window: the menu's third item, which has no key of its own.
open_file_chooser() {
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
    sleep 0.3
    xdotool key alt+f
    sleep 0.3
    xdotool key Down Down Return
    wait_window "Open"
}
close_record_window() {
    xdotool key alt+F4
    wait_until "the record window to close" window_gone "$1" || fail "Alt+F4 did not close the record window"
}

chooser=$(open_file_chooser) || exit 1
wait_focus "$chooser" "the chooser"
sleep 0.3
xdotool type --delay 60 "bild_010"
sleep 0.3
import -window root "$work/typed.png" || fail "no screenshot of the typed name"
xdotool key Return
record=$(wait_window "Kavel Record 1 of 1 - bild_0[0-9][0-9]\.jpg") || exit 1
[ "$(xdotool getwindowname "$record")" = "Kavel Record 1 of 1 - bild_010.jpg" ] ||
    fail "Enter after \"bild_010\" opened $(xdotool getwindowname "$record")"
import -window root "$work/typed_opened.png"
close_record_window "$record"

# A path pasted from the clipboard, without a click into File name first.
pasted="$(realpath "$archive")/Åker/bild.jpg"
printf %s "$pasted" | xclip -selection clipboard -i || fail "xclip could not take the clipboard"
place_window "$frame" "main window"
chooser=$(open_file_chooser) || exit 1
wait_focus "$chooser" "the chooser"
sleep 0.3
xdotool key ctrl+v
sleep 0.3
import -window root "$work/pasted.png" || fail "no screenshot of the pasted path"
xdotool key Return
record=$(wait_window "Kavel Record 1 of 1 - bild\.jpg") || exit 1
# (Patterns stand "." for Å: the window search takes its pattern byte by byte.)
frame=$(wait_window "Kavel - .*/Arkiv/.*ker/bild\.jpg")
[[ "$frame" =~ ^[0-9]+$ ]] || fail "the main window does not name the pasted file: $frame"
close_record_window "$record"

# A new window: its chooser starts in Åker, the folder used last.
place_window "$frame" "main window"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
sleep 0.3
before=$(visible_windows)
xdotool key ctrl+n
second=$(wait_new_window "$before") || exit 1
place_window "$second" "new window"
wait_drawn $((X + WIDTH / 2)) $((Y + 8))
chooser=$(open_file_chooser) || exit 1
wait_focus "$chooser" "the new window's chooser"
sleep 0.3
import -window root "$work/new_window_chooser.png" || fail "no screenshot of the new window's chooser"
xdotool type --delay 60 "bild.jpg"
xdotool key Return
record=$(wait_window "Kavel Record 1 of 1 - bild\.jpg") || exit 1
wait_window "1: Kavel - .*/Arkiv/.*ker/bild\.jpg" >/dev/null || exit 1
close_record_window "$record"
place_window "$second" "new window"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
sleep 0.3
xdotool key alt+F4
wait_until "the new window to close" window_gone "$second" || fail "Alt+F4 did not close the new window"
place_window "$frame" "main window"
close_main_window
echo "PASS: \"bild_010\" and Enter opened bild_010.jpg; a pasted path opened its file; a new window's chooser started in the folder used last; screenshots $work/typed.png, $work/pasted.png, $work/new_window_chooser.png"
