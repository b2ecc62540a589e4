#!/bin/bash
# Files dragged onto the main window from another program, through the X drag-and-drop protocol
# (the xdnd_drop tool plays the file manager), on a desktop with a window manager (openbox).
# A drag over a place that takes no files (the status bar) is refused from the first position
# on, and dropped there all the same it is finished as not taken. A folder dropped on the empty
# list is taken and opened. Once the folder's records are listed the list takes no more drops:
# a drag over it is refused and a drop finished as not taken, and the window keeps its folder.
# Arguments: the program, the drop tool, a folder for this run's files.
set -u
program=$(realpath "$1")
sender=$(realpath "$2")
work=$3
source "$(dirname "$0")/../../platform/display/smoke/desktop_session.sh"
unset KAVEL_DISPLAY WAYLAND_DISPLAY
export KAVEL_REGISTRY_FILE="$work/registry"
# SDL's desktop libraries leave a little behind that the leak checker cannot place; the shell's
# own code is leak-checked by its unit tests.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
export HOME="$work/home"
mkdir -p "$HOME"

for tool in cjpeg convert openbox; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh installs it)"
done
openbox --sm-disable >"$work/openbox.txt" 2>&1 &
xvfb_started_pids=("$!" "${xvfb_started_pids[@]}")

archive="$work/Arkiv"
mkdir -p "$archive/Åker"
convert -size 64x48 gradient:navy-gold "$work/a.ppm" || fail "convert made no picture"
cjpeg -quality 90 -outfile "$archive/Åker/bild.jpg" "$work/a.ppm" || fail "cjpeg failed"

run_program "$program"
frame=$(wait_window "Kavel")
[[ "$frame" =~ ^[0-9]+$ ]] || fail "the main window did not appear: $frame"
place_window "$frame" "main window"
wait_drawn $((X + WIDTH / 2)) $((Y + 8))

# Drags `what` to a point of the screen and lets go (with --drop-anyway even when refused);
# the answers go to $work/answers.txt and the tool's exit code to `code`.
drag() {
    "$sender" "$@" >"$work/answers.txt" 2>"$work/sender.txt"
    code=$?
    echo "--- drag $* (exit code $code)"
    cat "$work/answers.txt"
}
# Every position was answered "not taken", from the first, and the drop was finished as not taken.
refused_throughout() {
    [ "$code" = 2 ] || fail "$1: the drop was not refused (exit code $code)"
    [ "$(head -n1 "$work/answers.txt")" = "status 0" ] || fail "$1: the first position was not refused"
    grep -qx "status 1" "$work/answers.txt" && fail "$1: a position was answered as taken"
    [ "$(tail -n1 "$work/answers.txt")" = "finished 0" ] || fail "$1: the drop was not finished as not taken"
}

# The status bar takes no files.
drag --drop-anyway "$frame" $((X + WIDTH / 2)) $((Y + HEIGHT - 8)) "$archive/Åker"
refused_throughout "a folder dropped on the status bar"

# The empty list takes a folder and opens it.
drag "$frame" $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) "$archive/Åker"
[ "$code" = 0 ] || fail "a folder dropped on the empty list was not taken (exit code $code)"
grep -qx "status 0" "$work/answers.txt" && fail "a position over the empty list was refused"
[ "$(tail -n1 "$work/answers.txt")" = "finished 1" ] || fail "the drop on the list was not finished as taken"
opened=$(wait_window "Kavel - .*ker .*/Arkiv/.*ker.")
[[ "$opened" =~ ^[0-9]+$ ]] || fail "the dropped folder was not opened: $opened"
sleep 0.5
import -window root "$work/opened.png" || fail "no screenshot"

# With the folder's picture listed, the list takes no more drops, and the window keeps its folder.
mkdir -p "$archive/Annat"
drag --drop-anyway "$frame" $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) "$archive/Annat"
refused_throughout "a folder dropped on the list that shows a folder"
sleep 0.3
xdotool search --onlyvisible --name "Kavel - .*Annat" >/dev/null 2>&1 && fail "the refused drop opened its folder"
echo "PASS: drops where no window takes files are refused from the first position and finished as not taken; a folder dropped on the empty list opens"
