#!/bin/bash
# A file dropped on the frame from outside, through the X drag-and-drop protocol as a file
# manager sends it, arrives as WM_DROPFILES with its path and the point of the drop.
# Arguments: the smoke program, the drop sender, a folder for this run's files.
set -u
program=$1
sender=$2
work=$3
source "$(dirname "$0")/desktop_session.sh"

start_program
read -r cx cy _ < <(grep '^client ' "$work/out.txt" | cut -d' ' -f2-)
dropped="$work/Åsa 1923.jpg"
: >"$dropped"
# The pointer is where the drop happens, as when a person lets go of the dragged files.
xdotool mousemove $((cx + 100)) $((cy + 150))
"$sender" "$frame_id" $((cx + 100)) $((cy + 150)) "$dropped" || fail "the drop was not finished"
wait_for "drop $dropped 100 150"
echo "PASS: a file dropped through the X drag-and-drop protocol arrived as WM_DROPFILES"
