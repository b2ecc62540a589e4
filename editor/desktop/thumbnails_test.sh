#!/bin/bash
# Thumbnails on a desktop of its own (Xvfb) driven by xdotool: the program starts on a folder of
# three JPEG files of distinct colours (cjpeg), a damaged JPEG, a TIFF file (tiffcp) and a
# sub-folder; real clicks open the view combo and choose "Thumbnails 128x128". Each good
# picture's cell then shows its own colour, and differs from the damaged file's cell, which keeps
# the file placeholder; the folder has a picture of its own. The close box ends the program with
# exit code 0 while the thumbnails are shown. The screenshot thumbnails.png is kept for a
# reviewer. Without Xvfb the test is skipped (exit code 77); any other missing tool fails.
# Arguments: the program, a folder for this run's files.
set -u
if ! command -v Xvfb >/dev/null; then
    echo "SKIP: Xvfb is missing (tools/install-deps.sh installs it)"
    exit 77
fi
program=$(realpath "$1")
work=$2
export KAVEL_REGISTRY_FILE="$work/registry"
# SDL's desktop libraries leave a little behind that the leak checker cannot place; the shell's
# own code is leak-checked by its unit tests.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
source "$(dirname "$0")/../../platform/display/smoke/desktop_session.sh"
unset KAVEL_DISPLAY WAYLAND_DISPLAY
for tool in cjpeg tiffcp convert; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh installs it)"
done

# The archive, in the order the list shows it (by name). Each picture: a name, its colour as
# ImageMagick names it and as red, green and blue.
archive="$work/archive"
mkdir -p "$archive/f_folder"
pictures=("a_red.jpg red 255,0,0" "b_green.jpg lime 0,255,0" "c_blue.jpg blue 0,0,255" "e_scan.tif orange 255,165,0")
for entry in "${pictures[@]}"; do
    read -r name colour _ <<<"$entry"
    convert -size 400x300 "xc:$colour" "$work/${name%.*}.ppm" || fail "convert made no picture"
    case $name in
    *.jpg) cjpeg -quality 90 -outfile "$archive/$name" "$work/${name%.*}.ppm" || fail "cjpeg failed" ;;
    *.tif)
        convert "$work/${name%.*}.ppm" "$work/${name%.*}.tif" || fail "convert made no TIFF"
        tiffcp -c none "$work/${name%.*}.tif" "$archive/$name" || fail "tiffcp failed"
        ;;
    esac
done
# The first 300 bytes: the frame header and half the tables, no scan. The file keeps the
# placeholder.
head -c 300 "$archive/a_red.jpg" >"$archive/d_broken.jpg"

"$program" "$archive" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
xvfb_started_pids=("$pid" "${xvfb_started_pids[@]}")

# The main window and where it lies (X Y WIDTH HEIGHT).
frame=$(wait_window "Kavel - archive .*")
[[ "$frame" =~ ^[0-9]+$ ]] || fail "the archive did not open: $frame"
place_window "$frame" "main window"
# Places in the main window (its frame, caption, menu and toolbar drawn by the program): the view
# combo's field, and the list's client area below the toolbar.
combo_x=$((X + 100)) combo_y=$((Y + 54))
list_x=$((X + 4)) list_y=$((Y + 65)) list_width=$((WIDTH - 8))
wait_drawn "$combo_x" "$combo_y"

# A click on the combo drops its list (a window of its own, eight modes, the third "Thumbnails
# 128x128"); a click on that item chooses it. A click the program took while still starting is
# given again, as a person would.
dropped=""
for try in 1 2 3; do
    before=$(visible_windows)
    xdotool mousemove "$combo_x" "$combo_y" click 1
    for _ in $(seq $((desktop_steps / 3))); do
        dropped=$(comm -13 <(echo "$before") <(visible_windows) | head -n1)
        [ -n "$dropped" ] && break 2
        sleep 0.05
    done
    echo "try $try: the click did not drop the view combo's list"
done
[ -n "$dropped" ] || fail "the view combo's list did not drop"
eval "$(xdotool getwindowgeometry --shell "$dropped" | sed 's/^/DROP_/')"
item_height=$(((DROP_HEIGHT - 2) / 8))
[ "$item_height" -gt 0 ] || fail "the combo's list is $DROP_HEIGHT pixels high"
sleep 0.2 # the list's first painting
# The choice closes the list; a click lost on a loaded machine is given again.
for try in 1 2 3; do
    xdotool mousemove $((DROP_X + 40)) $((DROP_Y + 1 + 2 * item_height + item_height / 2)) click 1
    for _ in $(seq $((desktop_steps / 3))); do
        visible_windows | grep -qx "$dropped" || break 2
        sleep 0.05
    done
    echo "try $try: the click on \"Thumbnails 128x128\" did not close the list"
done
visible_windows | grep -qx "$dropped" && fail "the click on \"Thumbnails 128x128\" did not close the list"

# The icon view: cells of 144 x 164 pixels (the 128-pixel image, its spacing and two lines of
# label) in rows, each with its image at the top, 8 pixels in and 2 down.
cell_width=144 cell_height=164
per_line=$((list_width / cell_width))
# The 128 x 128 image of row n of the list, as ImageMagick's crop geometry on the screen.
cell() {
    echo "128x128+$((list_x + ($1 % per_line) * cell_width + 8))+$((list_y + ($1 / per_line) * cell_height + 2))"
}
# The mean colour of the middle of a picture's image (64 x 48 of its 128 x 96 band) as
# "red green blue".
middle() {
    convert "$work/screen.png" -crop "$1" +repage -gravity center -crop 64x48+0+0 +repage \
        -format '%[fx:int(255*mean.r+0.5)] %[fx:int(255*mean.g+0.5)] %[fx:int(255*mean.b+0.5)]' info:
}
near() { # expected "r,g,b", found "r g b"
    local er eg eb fr fg fb
    IFS=, read -r er eg eb <<<"$1"
    read -r fr fg fb <<<"$2"
    for d in $((er - fr)) $((eg - fg)) $((eb - fb)); do
        [ "${d#-}" -le 24 ] || return 1
    done
}
# Rows: a_red 0, b_green 1, c_blue 2, d_broken 3, e_scan 4, f_folder 5.
rows=(0 1 2 4)
# The thumbnails come from a worker one after another: the screen is looked at until every
# picture shows its colour.
shown=""
for _ in $(seq "$((desktop_wait * 4))"); do
    import -window root "$work/screen.png" 2>/dev/null || fail "no screenshot"
    shown=1
    for i in "${!pictures[@]}"; do
        read -r name _ rgb <<<"${pictures[$i]}"
        near "$rgb" "$(middle "$(cell "${rows[$i]}")")" || { shown=""; break; }
    done
    [ -n "$shown" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended while the thumbnails were made"
    sleep 0.25
done
cp "$work/screen.png" "$work/thumbnails.png"
if [ -z "$shown" ]; then
    for i in "${!pictures[@]}"; do
        read -r name _ rgb <<<"${pictures[$i]}"
        echo "$name: $(middle "$(cell "${rows[$i]}")") in its cell, $rgb expected"
    done
    fail "not every picture's thumbnail showed its colour (see $work/thumbnails.png)"
fi

# The damaged file's cell is the file placeholder: every good picture's cell differs from it
# in most of its pixels, and so does the folder's.
convert "$work/screen.png" -crop "$(cell 3)" +repage "$work/placeholder.png"
for row in 0 1 2 4 5; do
    convert "$work/screen.png" -crop "$(cell "$row")" +repage "$work/cell$row.png"
    differing=$(compare -metric AE "$work/cell$row.png" "$work/placeholder.png" null: 2>&1)
    [ "${differing%%.*}" -gt 4000 ] 2>/dev/null \
        || fail "row $row's cell differs from the file placeholder's in only $differing pixels"
done
# The placeholder itself is mostly white paper, none of the pictures' colours.
for i in "${!pictures[@]}"; do
    read -r name _ rgb <<<"${pictures[$i]}"
    near "$rgb" "$(middle "$(cell 3)")" && fail "the damaged file's cell shows $name's colour"
done

# The close box ends the program while the thumbnails are shown.
close_through_close_box
echo "PASS: \"Thumbnails 128x128\" chosen with clicks; each picture's cell shows its colour, the damaged file the placeholder; screenshot $work/thumbnails.png"
