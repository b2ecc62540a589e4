#!/bin/bash
# The preview view on a desktop of its own (Xvfb) driven by xdotool: a folder of two JPEG files
# (cjpeg) and a TIFF file (tiffcp), one with a record written by exiftool, opened from the command
# line; real clicks open the view combo box and choose "Preview", then a click on a row moves the
# focus there. The bar under the list then shows that file's picture: the middle of its picture
# box has the picture's colours (navy to gold for a.jpg, white to green for b.jpg), not the white
# or grey of an empty box. Screenshots of both are kept for a reviewer (preview_a.png,
# preview_b.png). Then a slow picture (a progressive 81-megapixel scan) and a hostile one (a GIF of
# empty 100-megapixel frames named as a JPEG) are chosen in turn: the File menu still opens and the
# next row's picture shows (menu_row3.png, menu_row4.png). That the picture is made off the
# window's thread is proved where the test can hold the decode, by the bar's unit test
# (PreviewBarTest.ThePictureIsMadeOffTheWindowsThreadWhileTheWindowAnswers); here the real files
# show that neither picture leaves the desktop program stuck. Enter on the slow row shows its record
# window with the placeholder first and the picture later (record_placeholder.png,
# record_picture.png). The close box ends the program with exit code 0. A missing tool fails.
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

for tool in cjpeg tiffcp exiftool convert python3; do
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
# A progressive scan of 9000 x 9000 (81 megapixels, under a megabyte on disk): legitimately slow
# to decode, seconds at any scale. The hostile GIF of empty 100-megapixel frames, named as a JPEG
# (it is decoded by its content), comes from the GIF decoder's fuzz seeds.
python3 -c '
import sys
side = 9000
out = sys.stdout.buffer
out.write(b"P6\n%d %d\n255\n" % (side, side))
navy, gold = (0, 0, 128), (255, 215, 0)
for y in range(side):
    t = y / (side - 1)
    out.write(bytes(round(a + (b - a) * t) for a, b in zip(navy, gold)) * side)
' | cjpeg -progressive -quality 90 -outfile "$archive/scan-large.jpg" || fail "cjpeg made no progressive scan"
cp "$(dirname "$0")/../../fuzz/gif_decode/corpus/empty_frames_100mp.gif" "$archive/trap.jpg" || fail "no hostile GIF"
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

# A picture slow to decode (scan-large.jpg) and a hostile one (trap.jpg): chosen in the list, each
# leaves the window answering while its picture is made. The File menu opens, and the focus moves
# on to b.jpg, whose picture then shows.
file_menu_opens() {
    local menu="" try
    menu_came() { menu=$(comm -13 <(echo "$before") <(visible_windows) | head -n1); [ -n "$menu" ]; }
    for try in 1 2 3; do
        before=$(visible_windows)
        xdotool mousemove $((X + 4 + 16)) $((Y + 4 + 19 + 9)) click 1
        desktop_wait=$(((desktop_wait + 2) / 3)) wait_until "the File menu" menu_came && break
        echo "try $try: the click did not open the File menu"
    done
    [ -n "$menu" ] || return 1
    import -window root "$work/$1" || fail "no screenshot"
    xdotool key Escape
    wait_until "the File menu to close" window_gone "$menu" || {
        xdotool mousemove $((X + 4 + 16)) $((Y + 4 + 19 + 9)) click 1
        wait_until "the File menu to close" window_gone "$menu"
    }
}
for row in 3 4; do
    xdotool mousemove $((X + 40)) $((Y + 90 + 14 * row)) click 1 mousemove $((X + WIDTH + 100)) $((Y + HEIGHT / 2))
    sleep 1 # the bar's moment, so that its picture is being made
    file_menu_opens "menu_row$row.png" || fail "the File menu did not open after row $row was chosen"
    show_row 1 2 # b.jpg again
done
import -window root "$work/preview_after.png" || fail "no screenshot"

# Enter on the slow picture's row: its record window shows at once, with the file placeholder
# where the Basic page shows the picture, and the picture comes later.
xdotool mousemove $((X + 40)) $((Y + 90 + 14 * 3)) click 1 mousemove $((X + WIDTH + 100)) $((Y + HEIGHT / 2))
sleep 0.3
xdotool key Return
record=$(wait_window 'Kavel Record 4 of 5 - scan-large\.jpg')
[[ "$record" =~ ^[0-9]+$ ]] || fail "Enter opened no record window: $record"
import -window root "$work/record_placeholder.png" || fail "no screenshot"
place_window "$record" "record window"
# The middle of the Basic page's picture box, from the record window's top-left corner.
thumb_x=$((X + 650))
thumb_y=$((Y + 188))
first=$(pixel "$thumb_x" "$thumb_y")
record_picture_shows() { local c; c=$(pixel "$thumb_x" "$thumb_y"); [ -n "$c" ] && leans_to "$c" 1; }
record_picture_shows && fail "the record window came with its picture (middle $first): it waited for the decode"
wait_until "the record window's picture" record_picture_shows ||
    fail "the record window never showed its picture (middle $(pixel "$thumb_x" "$thumb_y"))"
sleep 0.3
import -window root "$work/record_picture.png" || fail "no screenshot"
xdotool key Escape
wait_until "the record window to close" no_window_named '^Kavel Record' || fail "the record window did not close"

place_window "$frame" "archive's window"
close_through_close_box
echo "PASS: \"Preview\" chosen with real clicks, each focused row's picture in the bar; the File menu opened and"
echo "the next row's picture showed after a slow and a hostile row; Enter on the slow row showed its record window"
echo "with the placeholder (middle $first), then the picture; screenshots in $work"
