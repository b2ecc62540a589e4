#!/bin/bash
# The browser list's row tip on a desktop of its own (Xvfb), driven by xdotool: the program is
# started on a folder of five JPEG files (cjpeg) whose records exiftool wrote, a.jpg with the
# Headline "Kyrka" and b.jpg with one full of tag characters ("<b>Kyrka & torn</table>"). The
# mouse resting on each row shows a tip within two seconds, light blue over the list; b.jpg's tip
# has the size of a.jpg's, since its Headline is shown as text and cannot change the tip's
# layout; resting on the header shows no tip, nor does resting on a row after choosing
# Preferences there with the mouse. The screen with b.jpg's tip is kept as tip.png,
# a.jpg's as tip_plain.png. Without Xvfb or one of the tools the test is skipped (exit code 77).
# Arguments: the program, a folder for this run's files.
set -u
for tool in Xvfb xdotool import compare convert cjpeg exiftool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (tools/install-deps.sh installs it)"; exit 77; }
done
program=$(realpath "$1")
work=$2

source "$(dirname "$0")/../../platform/display/smoke/desktop_session.sh"
unset KAVEL_DISPLAY WAYLAND_DISPLAY
# The program keeps its recent list in this run's folder, not in the user's settings.
export KAVEL_REGISTRY_FILE="$work/registry"
# SDL's desktop libraries leave a little behind that the leak checker cannot place; the shell's
# own code is leak-checked by its unit tests.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

archive="$work/archive"
mkdir -p "$archive"
convert -size 64x48 gradient:navy-gold "$work/a.ppm" || fail "convert made no picture"
cjpeg -quality 90 -outfile "$archive/a.jpg" "$work/a.ppm" || fail "cjpeg failed"
for copy in b c d e; do cp "$archive/a.jpg" "$archive/$copy.jpg"; done
headline='<b>Kyrka & torn</table>'
exiftool -q -overwrite_original "-XMP-photoshop:Headline=Kyrka" "-XMP-photoshop:City=Visby" "$archive/a.jpg" ||
    fail "exiftool could not write a.jpg's record"
exiftool -q -overwrite_original "-XMP-photoshop:Headline=$headline" "-XMP-photoshop:City=Visby" "$archive/b.jpg" ||
    fail "exiftool could not write b.jpg's record"
[ "$(exiftool -s3 -XMP-photoshop:Headline "$archive/b.jpg")" = "$headline" ] || fail "b.jpg's Headline was not written"

"$program" "$archive" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
xvfb_started_pids=("$pid" "${xvfb_started_pids[@]}")

frame=$(wait_window "Kavel - archive .*")
[[ "$frame" =~ ^[0-9]+$ ]] || fail "the folder's window did not open: $frame"
eval "$(xdotool getwindowgeometry --shell "$frame")" || fail "the main window cannot be placed"
# Places in the window (its frame, caption, menu bar and toolbar drawn by the program): the
# header, the first two rows, and the status bar, where no tip is asked for.
header_y=$((Y + 73))
row_y=(0 $((Y + 90)) $((Y + 104)))
rows_x=$((X + 40))
wait_drawn "$rows_x" "${row_y[2]}"

away() {
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 15))
}

# Rests the mouse at a point and answers the id of the window that appears within the given
# seconds and stays for a moment ("" when none does): a tip that went again at once is none a
# person could read.
new_window_stays() {
    local window
    for window in $(comm -13 <(echo "$before") <(visible_windows)); do
        sleep 0.1
        visible_windows | grep -qx "$window" && came=$window && return 0
    done
    return 1
}
rest() {
    local before came=""
    before=$(visible_windows)
    xdotool mousemove "$1" "$2"
    desktop_wait=$3 wait_until "a tip at $1,$2" new_window_stays 2>/dev/null
    echo "$came"
}

# Waits for a window to leave the screen.
wait_gone() {
    wait_until "the tip to go" window_gone "$1" || fail "the tip did not go when the mouse left the list"
}

# The tip's body is the frame's light blue, 12 % transparent over the white list: bluer than
# grey. Until the tip is painted its window shows black.
tip_pixel() { import -window root -crop "1x1+$((TIP_X + TIP_WIDTH - 30))+$((TIP_Y + TIP_HEIGHT / 2))" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}'; }
tip_light_blue() {
    local pixel red blue
    pixel=$(tip_pixel)
    [ -n "$pixel" ] || return 1
    red=$((16#${pixel:1:2})) blue=$((16#${pixel:5:2}))
    [ "$blue" -ge 240 ] && [ "$((blue - red))" -ge 20 ]
}

# The tip of a row: rests on it, checks its colour, keeps a screenshot, and leaves its geometry
# in TIP_X, TIP_Y, TIP_WIDTH and TIP_HEIGHT. The rows have no tip until the metadata worker has
# read the records, which a loaded machine takes a while for: the mouse goes away and rests on
# the row again (each rest waiting five seconds for the tip) until the tip comes or
# $desktop_wait seconds have passed.
row_tip() {
    local row=$1 picture=$2 tip="" try start=$SECONDS
    for try in $(seq 1000); do
        away
        sleep 0.3
        tip=$(rest "$rows_x" "${row_y[$row]}" 5)
        [ -n "$tip" ] && break
        echo "try $try: no tip within five seconds over row $row"
        [ $((SECONDS - start)) -lt "$desktop_wait" ] || break
    done
    [ -n "$tip" ] || fail "resting on row $row showed no tip"
    local geometry
    geometry=$(xdotool getwindowgeometry --shell "$tip" 2>/dev/null) || fail "row $row's tip went at once"
    eval "$(echo "$geometry" | sed 's/^/TIP_/')"
    wait_until "row $row's tip painted light blue" tip_light_blue || fail "row $row's tip is not light blue: $(tip_pixel)"
    import -window root "$work/$picture" || fail "no screenshot of the tip"
    away
    wait_gone "$tip"
}

row_tip 1 tip_plain.png
plain="${TIP_WIDTH}x${TIP_HEIGHT}"
row_tip 2 tip.png
marked="${TIP_WIDTH}x${TIP_HEIGHT}"
[ "$plain" = "$marked" ] || fail "the tags of b.jpg's Headline changed its tip: $marked, a.jpg's $plain"

sleep 0.3
tip=$(rest $((X + 300)) "$header_y" 2)
[ -z "$tip" ] || fail "resting on the header showed a window: $(xdotool getwindowname "$tip")"
kill -0 "$pid" 2>/dev/null || fail "the program ended"

# Preferences chosen from the File menu with the mouse, the pointer then resting where the item
# was, over the fourth row: no tip opens over the dialog, nor while it is open.
before=$(visible_windows)
xdotool mousemove $((X + 15)) $((Y + 31)) click 1
menu=""
menu_came() { menu=$(comm -13 <(echo "$before") <(visible_windows) | head -n1); [ -n "$menu" ]; }
wait_until "the File menu" menu_came || fail "a click on File opened no menu"
sleep 0.3
xdotool mousemove $((X + 70)) $((Y + 122))
sleep 0.3
xdotool click 1
dialog=$(wait_window "Kavel Settings")
[[ "$dialog" =~ ^[0-9]+$ ]] || fail "Preferences did not open: $dialog"
sleep 3
others=$(comm -13 <(echo "$before") <(visible_windows) | grep -vx "$dialog")
import -window root "$work/preferences.png" || fail "no screenshot of the dialog"
[ -z "$others" ] || fail "with Preferences open a window came over it: $(xdotool getwindowname "$others")"
xdotool key Escape
wait_until "the dialog to close" window_gone "$dialog" || fail "Escape did not close Preferences"
kill -0 "$pid" 2>/dev/null || fail "the program ended"

close_through_close_box
echo "PASS: row tips of $plain light blue on the desktop, tags of a Headline kept as text, none over the header nor over Preferences; screenshots $work/tip.png, $work/preferences.png"
