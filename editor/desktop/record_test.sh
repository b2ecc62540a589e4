#!/bin/bash
# The record editor end to end, on a desktop of its own (Xvfb) driven by xdotool: a folder of
# JPEG files (cjpeg) and a TIFF file (tiffcp), each with an XMP record written by exiftool; the
# program opens the folder with Ctrl+O through its folder dialog, a double-click on b.jpg's row
# opens its record window, a Headline is typed there and saved, the windows are closed and the
# program ends with exit code 0. Then exiftool reads the new Headline and every
# other field as it was, djpeg's pixels are unchanged and the other files are byte-identical.
# Screenshots of the folder dialog, the list and the Basic page are kept for a reviewer. A missing tool fails.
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

for tool in cjpeg djpeg tiffcp exiftool convert cmp; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh installs it)"
done

# The archive: two JPEG files and a TIFF file, each with a record.
archive="$work/archive"
mkdir -p "$archive" "$work/before"
convert -size 64x48 gradient:navy-gold "$work/a.ppm" || fail "convert made no picture"
convert -size 80x60 gradient:white-darkgreen "$work/b.ppm" || fail "convert made no picture"
cjpeg -quality 90 -outfile "$archive/a.jpg" "$work/a.ppm" || fail "cjpeg failed"
cjpeg -quality 90 -outfile "$archive/b.jpg" "$work/b.ppm" || fail "cjpeg failed"
convert -size 40x30 gradient:red-blue "$work/c.tif" || fail "convert made no TIFF"
tiffcp -c none "$work/c.tif" "$archive/c.tif" || fail "tiffcp failed"
for file in a.jpg b.jpg c.tif; do
    exiftool -q -overwrite_original "-XMP-photoshop:Headline=Gammal rubrik $file" "-XMP-photoshop:City=Visby" \
        "-XMP-photoshop:Credit=Skannad 2020" "-XMP-dc:Subject=sjö" "-XMP-dc:Subject=kyrka" \
        "$archive/$file" || fail "exiftool could not write the record of $file"
    cp "$archive/$file" "$work/before/$file"
done
djpeg -ppm "$archive/b.jpg" >"$work/before_pixels.ppm" || fail "djpeg failed"
# Every XMP field but the Headline as exiftool reads it, one line per list item, sorted: keywords
# are a bag, and the writer's name is no field.
other_fields() {
    exiftool -XMP:all -s -G1 -sep '##' "$1" | grep -v -e 'Headline' -e 'XMPToolkit' |
        awk '{ at = index($0, ": "); n = split(substr($0, at + 2), items, "##");
               for (i = 1; i <= n; i++) print substr($0, 1, at + 1) items[i] }' | sort
}
other_fields "$archive/b.jpg" >"$work/before_fields.txt"
grep -q 'City *: Visby' "$work/before_fields.txt" || fail "the record's fields were not written"

# A Swedish keyboard has its own key for Å, so typing it needs no key mapped for the moment
# (which a loaded machine can read after the mapping is gone again).
command -v setxkbmap >/dev/null || fail "setxkbmap is missing (tools/install-deps.sh installs it)"
setxkbmap -layout se || fail "the Swedish keyboard layout cannot be set"

# The program starts with the archive as its home folder, where the folder dialog then starts
# too, as nothing was opened before; no session bus, so the dialog is the program's own.
(cd "$archive" && HOME="$archive" DBUS_SESSION_BUS_ADDRESS= XDG_RUNTIME_DIR="$work" exec "$program") \
    >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
xvfb_started_pids=("$pid" "${xvfb_started_pids[@]}")

frame=$(wait_window "Kavel")
[[ "$frame" =~ ^[0-9]+$ ]] || fail "the main window did not appear: $frame"
place_window "$frame" "main window"
# Ctrl+O in the main window opens the folder dialog, at the archive; Enter takes it.
xdotool mousemove $((X + WIDTH / 2)) $((Y + 12)) click 1
sleep 0.3
before=$(visible_windows)
xdotool key ctrl+o
dialog=$(wait_new_window "$before")
[[ "$dialog" =~ ^[0-9]+$ ]] || fail "Ctrl+O showed no folder dialog: $dialog"
sleep 0.5
import -window root "$work/folder_dialog.png"
xdotool key Return
frame=$(wait_window "Kavel - archive .*")
[[ "$frame" =~ ^[0-9]+$ ]] || fail "the archive did not open: $frame"

# A double-click on the second row (b.jpg); the list takes none while it reads the records.
place_window "$frame" "main window"
sleep 1 # the rows' painting, for the picture only
import -window root "$work/list.png" || fail "no screenshot of the list"
record=""
for try in $(seq 20); do
    xdotool mousemove $((X + 40)) $((Y + 104)) click --repeat 2 --delay 80 1
    for _ in $(seq 20); do
        record=$(xdotool search --onlyvisible --name '^Kavel Record 2 of 3 - b\.jpg$' 2>/dev/null | head -n1)
        [ -n "$record" ] && break 2
        sleep 0.05
    done
done
[ -n "$record" ] || fail "a double-click on b.jpg opened no record window"
record=$(wait_window 'Kavel Record 2 of 3 - b\.jpg')
[[ "$record" =~ ^[0-9]+$ ]] || fail "the record window did not stay: $record"
place_window "$record" "record window"
sleep 0.3

# Places in the record window (its frame and caption drawn by the program): the Headline combo's
# edit and the Save button.
xdotool mousemove $((X + 180)) $((Y + 141)) click 1
sleep 0.2
# The file's old Headline is selected and typed over.
xdotool key End shift+Home
xdotool type --delay 40 "Kyrkby "
xdotool key shift+Aring
xdotool type --delay 40 "sa 1923"
sleep 0.5
import -window root "$work/basic.png" || fail "no screenshot of the Basic page"
before_save=$(stat -c %Y.%s "$archive/b.jpg")
xdotool mousemove $((X + 747)) $((Y + 545)) click 1
saved=""
for _ in $(seq $((desktop_wait * 4))); do
    [ "$(exiftool -s3 -XMP-photoshop:Headline "$archive/b.jpg")" = "Kyrkby Åsa 1923" ] && saved=1 && break
    sleep 0.25
done
[ -n "$saved" ] || fail "Save did not write the Headline (file $before_save, now $(stat -c %Y.%s "$archive/b.jpg"))"
import -window root "$work/saved.png"

# The close boxes: the record window's, then the main window's, which ends the program.
xdotool mousemove $((X + WIDTH - 12)) $((Y + 12)) click 1
wait_until "the record window to close" no_window_named '^Kavel Record' || fail "the record window did not close"
place_window "$frame" "main window"
close_through_close_box

# The file: the new Headline, the other fields, the same pixels; the other files untouched.
[ "$(exiftool -s3 -XMP-photoshop:Headline "$archive/b.jpg")" = "Kyrkby Åsa 1923" ] || fail "the Headline did not stay"
other_fields "$archive/b.jpg" >"$work/after_fields.txt"
# The record may gain fields of its own (its UID); it loses or changes none.
lost=$(comm -23 "$work/before_fields.txt" "$work/after_fields.txt")
[ -z "$lost" ] || fail "fields of the record changed or went: $lost"
djpeg -ppm "$archive/b.jpg" >"$work/after_pixels.ppm" || fail "djpeg cannot read the saved file"
cmp -s "$work/before_pixels.ppm" "$work/after_pixels.ppm" || fail "the picture's pixels changed"
for file in a.jpg c.tif; do
    cmp -s "$work/before/$file" "$archive/$file" || fail "$file changed"
done
echo "PASS: Headline typed and saved on the desktop; fields, pixels and other files kept; screenshots $work/list.png and $work/basic.png"
