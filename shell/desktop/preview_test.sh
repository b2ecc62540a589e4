#!/bin/bash
# The preview view on a desktop of its own (Xvfb) driven by xdotool: a folder of two JPEG files
# (cjpeg) and a TIFF file (tiffcp), one with a record written by exiftool, opened from the command
# line; real clicks open the view combo box and choose "Preview", then a click on a row moves the
# focus there. The bar under the list then shows that file's picture: the middle of its picture
# box has the picture's colours (navy to gold for a.jpg, white to green for b.jpg), not the white
# or grey of an empty box. Screenshots of both are kept for a reviewer (preview_a.png,
# preview_b.png). The close box ends the program with exit code 0. A missing tool fails.
# Arguments: the program, a folder for this run's files.
set -u
program=$(realpath "$1")
work=$2
source "$(dirname "$0")/../../platform/display/smoke/desktop_session.sh"
unset KAVEL_DISPLAY WAYLAND_DISPLAY
export KAVEL_REGISTRY_FILE="$work/registry"
# SDL's desktop libraries leave a little behind that the leak checker cannot place; the shell's
# own code is leak-checked by its unit tests.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

for tool in cjpeg tiffcp exiftool convert; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh installs it)"
done

archive="$work/archive"
mkdir -p "$archive"
convert -size 640x480 gradient:navy-gold "$work/a.ppm" || fail "convert made no picture"
convert -size 400x300 gradient:white-darkgreen "$work/b.ppm" || fail "convert made no picture"
cjpeg -quality 90 -outfile "$archive/a.jpg" "$work/a.ppm" || fail "cjpeg failed"
cjpeg -quality 90 -outfile "$archive/b.jpg" "$work/b.ppm" || fail "cjpeg failed"
convert -size 40x30 gradient:red-blue "$work/c.tif" || fail "convert made no TIFF"
tiffcp -c none "$work/c.tif" "$archive/c.tif" || fail "tiffcp failed"
exiftool -q -overwrite_original "-XMP-photoshop:Headline=Kyrkan" "-XMP-photoshop:Credit=Skannad 2020" \
    "-XMP-dc:Subject=sjö" "-XMP-dc:Subject=kyrka" "$archive/a.jpg" || fail "exiftool could not write the record"

run_program "$program" "$archive"

# The colour of a screen pixel as RRGGBB.
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | tr -d '#'; }

# Whether RRGGBB has the given channel (1 red, 2 green, 3 blue) above the others' mean by a margin,
# so that it is a colour of the picture, not white, grey or black.
leans_to() {
    local c=$1 channel=$2 r g b
    r=$((16#${c:0:2})) g=$((16#${c:2:2})) b=$((16#${c:4:2}))
    local values=("" "$r" "$g" "$b") sum=$((r + g + b))
    local mine=${values[$channel]}
    [ $((3 * mine - sum)) -gt 60 ]
}

frame=$(wait_window 'Kavel - archive .*') || exit 1
place_window "$frame" "archive's window"
wait_drawn $((X + 90)) $((Y + 4 + 19 + 19 + 14)) # the view combo box painted

# The view combo box lies in the toolbar under the menu bar (frame 4, caption 19, menu 19 pixels);
# a click opens its list of eight views, and a click on the seventh chooses "Preview".
# A click the program missed on a loaded machine is given again.
list=""
list_came() { list=$(comm -13 <(echo "$before") <(visible_windows) | head -n1); [ -n "$list" ]; }
for try in 1 2 3; do
    before=$(visible_windows)
    xdotool mousemove $((X + 90)) $((Y + 4 + 19 + 19 + 14)) click 1
    desktop_wait=$(((desktop_wait + 2) / 3)) wait_until "the view list" list_came && break
    echo "try $try: the click did not open the view list"
done
[ -n "$list" ] || fail "the view combo box did not open"
list_geometry=$(xdotool getwindowgeometry --shell "$list") || fail "the view list cannot be placed"
list_x=$(echo "$list_geometry" | grep '^X=' | cut -d= -f2)
list_y=$(echo "$list_geometry" | grep '^Y=' | cut -d= -f2)
list_height=$(echo "$list_geometry" | grep '^HEIGHT=' | cut -d= -f2)
item=$(((list_height - 2) / 8))
xdotool mousemove $((list_x + 40)) $((list_y + 1 + 6 * item + item / 2)) click 1
wait_until "the view list to close" window_gone "$list" || fail "the view list did not close"

# The picture box's middle: the bar is 250 pixels high above the status bar (22) and the frame's
# border (4); its picture box takes its left 230 or so.
picture_x=$((X + 4 + 115))
picture_y=$((Y + HEIGHT - 4 - 22 - 125))

# A click on a row (18 pixels below the list's top for the first, 14 per row); the bar fills
# 700 ms later. Answers once the middle of the picture leans to the channel.
# The pointer then leaves the list: resting on the row it would, after the hover time, show the
# row's tip, which lies over the picture box, and a loaded machine can take longer to show the
# picture than the tip.
picture_leans() {
    local colour
    colour=$(pixel "$picture_x" "$picture_y")
    [ -n "$colour" ] && leans_to "$colour" "$1"
}
show_row() {
    local row=$1 channel=$2
    for try in 1 2 3; do
        xdotool mousemove $((X + 40)) $((Y + 90 + 14 * row)) click 1 mousemove $((X + WIDTH + 100)) $((Y + HEIGHT / 2))
        desktop_wait=$(((desktop_wait + 2) / 3)) wait_until "row $row's picture in the preview" picture_leans "$channel" && return 0
        echo "try $try: row $row shows no picture in the preview (middle $(pixel "$picture_x" "$picture_y"))"
    done
    fail "the preview of row $row never showed its picture (middle $(pixel "$picture_x" "$picture_y"))"
}

show_row 0 1 # a.jpg: navy to gold, red above the mean in the middle
sleep 0.3
import -window root "$work/preview_a.png" || fail "no screenshot"
show_row 1 2 # b.jpg: white to green
sleep 0.3
import -window root "$work/preview_b.png" || fail "no screenshot"

close_through_close_box
echo "PASS: \"Preview\" chosen with real clicks, each focused row's picture in the bar; screenshots $work/preview_a.png and $work/preview_b.png"
