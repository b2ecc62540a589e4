#!/bin/bash
# Open Folder through the program's own chooser, on a desktop of its own (Xvfb with openbox) and
# no session bus, so that no desktop portal answers: Ctrl+O shows the chooser with the keyboard
# in its tree; Shift+Tab goes to the path box, the archive's path is typed and "Å" completes
# "Åker"; Enter opens that folder in the main window. Screenshots of the chooser are kept for a
# reviewer. A missing tool fails.
# Arguments: the program, a folder for this run's files.
set -u
program=$(realpath "$1")
work=$2
# No session bus to find a portal on.
export DBUS_SESSION_BUS_ADDRESS=
export XDG_RUNTIME_DIR="$work/runtime"
source "$(dirname "$0")/chooser_common.sh"
mkdir -p "$XDG_RUNTIME_DIR"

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
close_main_window
echo "PASS: Åker opened through the built-in chooser by its typed path; screenshots $work/chooser.png, $work/chooser_typed.png"
