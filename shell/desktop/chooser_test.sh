#!/bin/bash
# Open Folder through the program's own chooser, on a desktop of its own (Xvfb with openbox) and
# no session bus, so that no desktop portal answers: Ctrl+O shows the chooser with the keyboard
# in its tree; Shift+Tab goes to the path box, the archive's path is typed and "Å" completes
# "Åker"; Enter opens that folder in the main window. Then "Thumbnails 256x256" is chosen in the
# view box with real clicks, and the keyboard is the list's again: End moves to the last row, and
# Enter opens that row's record window ("Kavel Record 4 of 4 - ..."). Screenshots of the chooser
# and the thumbnails are kept for a reviewer. A missing tool fails.
# Arguments: the program, a folder for this run's files.
set -u
program=$(realpath "$1")
work=$2
# No session bus to find a portal on.
export DBUS_SESSION_BUS_ADDRESS=
export XDG_RUNTIME_DIR="$work/runtime"
source "$(dirname "$0")/chooser_common.sh"
mkdir -p "$XDG_RUNTIME_DIR"
# Rows enough for End to have somewhere to go.
for copy in 2 3 4; do cp "$archive/Åker/bild.jpg" "$archive/Åker/bild$copy.jpg"; done

chooser=$(open_folder_chooser "Browse for Folder") || exit 1
sleep 0.5
import -window root "$work/chooser.png" || fail "no screenshot of the chooser"
xdotool key shift+Tab
sleep 0.2
xdotool type --delay 30 "$archive/"
xdotool key shift+Aring
sleep 0.5
import -window root "$work/chooser_typed.png" || fail "no screenshot of the typed path"
xdotool key Return
wait_archive_opened
sleep 0.5
import -window root "$work/opened.png"
place_window "$frame" "main window"

# The view combo box lies in the toolbar under the menu bar (frame 4, caption 19, menu 19 pixels);
# a click opens its list of eight views, and a click on the second chooses "Thumbnails 256x256".
list=""
list_came() { list=$(comm -13 <(echo "$before") <(visible_windows) | head -n1); [ -n "$list" ]; }
for try in 1 2 3; do
    before=$(visible_windows)
    xdotool mousemove $((X + 90)) $((Y + 4 + 19 + 19 + 14)) click 1
    desktop_wait=$(((desktop_wait + 2) / 3)) wait_until "the view list" list_came && break
    echo "try $try: the click did not open the view list"
done
[ -n "$list" ] || fail "the view combo box did not open"
eval "$(xdotool getwindowgeometry --shell "$list" | sed 's/^/LIST_/')" || fail "the view list cannot be placed"
item=$(((LIST_HEIGHT - 2) / 8))
xdotool mousemove $((LIST_X + 40)) $((LIST_Y + 1 + item + item / 2)) click 1
wait_until "the view list to close" window_gone "$list" || fail "the view list did not close"
sleep 0.5
import -window root "$work/thumbnails.png" || fail "no screenshot of the thumbnails"

# End and Enter reach the list, not the view box: the last row's record opens.
xdotool key End
sleep 0.3
xdotool key Return
record=$(wait_window "Kavel Record 4 of 4 - .*") || exit 1
import -window root "$work/last_record.png" || fail "no screenshot of the record window"
xdotool key alt+F4
wait_until "the record window to close" window_gone "$record" || fail "Alt+F4 did not close the record window"
close_main_window
echo "PASS: Åker opened through the built-in chooser by its typed path; after the view box, End and Enter open the last row's record; screenshots $work/chooser.png, $work/chooser_typed.png, $work/thumbnails.png"
