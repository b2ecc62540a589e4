#!/bin/bash
# A region drawn on the Multi page end to end, on a desktop of its own (Xvfb) driven by xdotool:
# the program opens a JPEG file (cjpeg) given on its command line, which shows its record
# window; the Multi page is chosen, the rectangle tool pressed, a rectangle dragged on the
# picture and the record saved. Then exiftool lists one region in the file's multi list, with
# the drawn place as fractions of the picture, and djpeg's pixels are unchanged. A screenshot of
# the page with the drawn region is kept for a reviewer. A missing tool fails.
# Arguments: the program, a folder for this run's files.
set -u
program=$(realpath "$1")
work=$2
source "$(dirname "$0")/../../platform/display/smoke/desktop_session.sh"
unset KAVEL_DISPLAY WAYLAND_DISPLAY
export KAVEL_REGISTRY_FILE="$work/registry"
# SDL's desktop libraries leave a little behind that the leak checker cannot place; the editor's
# own code is leak-checked by its unit tests.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

for tool in cjpeg djpeg exiftool convert cmp; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh installs it)"
done

# A picture of 400 x 300 pixels: the page shows it unscaled.
archive="$work/archive"
mkdir -p "$archive"
convert -size 400x300 gradient:white-darkgreen "$work/m.ppm" || fail "convert made no picture"
cjpeg -quality 90 -outfile "$archive/m.jpg" "$work/m.ppm" || fail "cjpeg failed"
djpeg -ppm "$archive/m.jpg" >"$work/before_pixels.ppm" || fail "djpeg failed"

cd "$archive" || fail "no archive folder"
run_program "$program" "$archive/m.jpg"

record=$(wait_window 'Kavel Record 1 of 1 - m\.jpg') || exit 1
place_window "$record" "record window"
sleep 0.5

# Places in the record window (its frame and caption drawn by the program): the Multi tab, the
# rectangle tool, the picture's top-left corner on the canvas, and the Save button.
multi_tab_x=$((X + 109)) multi_tab_y=$((Y + 90))
rectangle_x=$((X + 55)) rectangle_y=$((Y + 209))
picture_x=$((X + 87)) picture_y=$((Y + 115))
save_x=$((X + 747)) save_y=$((Y + 545))

# The colour of a screen pixel, as #RRGGBB.
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n1; }
# Waits until the pixel has the colour; false when it does not within the wait (or the
# given number of seconds).
wait_pixel() {
    for _ in $(seq $((${4:-$desktop_wait} * 4))); do
        [ "$(pixel "$1" "$2")" = "$3" ] && return 0
        kill -0 "$pid" 2>/dev/null || fail "the program ended"
        sleep 0.25
    done
    return 1
}

# The Multi page shows the picture with the canvas's grey beside it. A window that has only
# just appeared may miss a click, so the tab is clicked again until the page shows.
shown=""
for try in $(seq 20); do
    xdotool mousemove "$multi_tab_x" "$multi_tab_y" click 1
    wait_pixel $((picture_x + 500)) $((picture_y + 150)) '#808080' 3 && shown=1 && break
done
[ -n "$shown" ] || fail "the Multi page did not show the picture"
# The rectangle tool, then a drag from (40, 30) to (240, 180) of the picture in steps as a hand
# moves; the new region's outline shows in the colour of new regions. A press lost to a busy
# machine draws nothing and is tried again.
drawn=""
for try in 1 2 3; do
    xdotool mousemove "$rectangle_x" "$rectangle_y" click 1
    sleep 0.3
    xdotool mousemove $((picture_x + 40)) $((picture_y + 30)) mousedown 1
    for step in 1 2 3 4 5; do
        xdotool mousemove $((picture_x + 40 + 40 * step)) $((picture_y + 30 + 30 * step))
        sleep 0.05
    done
    xdotool mouseup 1
    wait_pixel $((picture_x + 140)) $((picture_y + 30)) '#2040C0' 10 && drawn=1 && break
done
[ -n "$drawn" ] || fail "no region was drawn"
import -window root "$work/multi_page.png" || fail "no screenshot of the Multi page"

xdotool mousemove "$save_x" "$save_y" click 1
saved=""
for _ in $(seq $((desktop_wait * 4))); do
    [ "$(exiftool -s3 -XMP-kv:MultiMultiDataListData "$archive/m.jpg" 2>/dev/null)" = "New Multi Item" ] && saved=1 && break
    sleep 0.25
done
[ -n "$saved" ] || fail "Save wrote no region into the file"

# The record window's close box, then the main window's, which ends the program.
xdotool mousemove $((X + WIDTH - 12)) $((Y + 12)) click 1
wait_until "the record window to close" no_window_named '^Kavel Record' || fail "the record window did not close"
frame=$(wait_window 'Kavel - .*') || exit 1
place_window "$frame" "main window"
close_through_close_box

# One region, where it was drawn, with its colour and page; the pixels as they were.
listed=$(exiftool -s -s -XMP-kv:all "$archive/m.jpg")
echo "$listed"
[ "$(echo "$listed" | grep -c '^MultiMultiDataListData: ')" = 1 ] || fail "the multi list does not hold one region"
for line in "MultiMultiDataListData: New Multi Item" "MultiMultiDataListY1: 0.1" "MultiMultiDataListX1: 0.1" \
    "MultiMultiDataListY2: 0.6" "MultiMultiDataListX2: 0.6" "MultiMultiDataListPage: 1" \
    "MultiMultiDataListShape: Rect" "MultiMultiDataListColor: 32,64,192"; do
    echo "$listed" | grep -q "^$line" || fail "the file lacks \"$line\""
done
djpeg -ppm "$archive/m.jpg" >"$work/after_pixels.ppm" || fail "djpeg cannot read the saved file"
cmp -s "$work/before_pixels.ppm" "$work/after_pixels.ppm" || fail "the picture's pixels changed"
echo "PASS: a rectangle drawn on the Multi page and saved; exiftool lists one region; screenshot $work/multi_page.png"
