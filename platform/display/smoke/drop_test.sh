#!/bin/bash
# A file dropped on the frame from outside, through the X drag-and-drop protocol as a file
# manager sends it, arrives as WM_DROPFILES with its path and the point of the drop. Each
# exchange is finished, so one drop never keeps the next from coming, and a drop lands where
# the protocol says even when the pointer lies elsewhere (the dragging program holds the
# pointer, so the program under it is not told where the pointer goes). A drop the frame does
# not take is refused while it is dragged, and finished as not taken when dropped all the same.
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
# The pointer left on the caption, the next drops land inside the client area.
xdotool mousemove $((cx + 50)) $((cy - 10))
for at in "300 200" "20 30"; do
    read -r x y <<<"$at"
    "$sender" "$frame_id" $((cx + x)) $((cy + y)) "$dropped" || fail "the drop at $x,$y was not finished"
    wait_for "drop $dropped $x $y"
done
# Two files at once are the last drop the frame takes: the next is refused while it is dragged,
# so the dragging program shows the refusal and drops nothing.
: >"$work/second.jpg"
"$sender" "$frame_id" $((cx + 100)) $((cy + 150)) "$dropped" "$work/second.jpg" ||
    fail "the drop of two files was not finished"
wait_for "drop $work/second.jpg 100 150"
# The answer is the program's alone, from the first position on: no "taken" ahead of it.
"$sender" "$frame_id" $((cx + 120)) $((cy + 150)) "$dropped" >"$work/answers.txt"
code=$?
[ "$code" = 2 ] || fail "a drop the frame no longer takes was not refused (xdnd_drop exit code $code)"
[ "$(cat "$work/answers.txt")" = "status 0" ] || fail "the drag was not refused from the first position: $(cat "$work/answers.txt")"
# Dropped all the same, it is finished as not taken, so that a program that moves files keeps them.
"$sender" --drop-anyway "$frame_id" $((cx + 120)) $((cy + 150)) "$dropped" >"$work/answers.txt"
code=$?
[ "$code" = 2 ] || fail "a drop nobody took was not answered as refused (xdnd_drop exit code $code)"
[ "$(tr '\n' ' ' <"$work/answers.txt")" = "status 0 finished 0 " ] ||
    fail "a drop nobody took was not finished as not taken: $(cat "$work/answers.txt")"
sleep 0.3
[ "$(grep -c '^drop ' "$work/out.txt")" = 5 ] || fail "a refused drop arrived all the same"
echo "PASS: a file dropped through the X drag-and-drop protocol arrived as WM_DROPFILES, and one the frame no longer takes was refused from the first position and finished as not taken"
