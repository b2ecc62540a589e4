#!/bin/bash
# The Bio page on a desktop of its own (Xvfb) driven by xdotool: a JPEG file (cjpeg) whose record,
# written by exiftool, holds a person with one event linked to another file. The program opens
# the file from its command line, which shows its record window at once; a click on the "Bio"
# tab shows the page with the names, the event's row and its link symbols. A screenshot of the
# page is kept for a reviewer; the window is closed unchanged, the program ends with exit code
# 0 and the file is byte-identical. A missing tool fails.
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

for tool in cjpeg exiftool convert cmp; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh installs it)"
done

# The archive: a.jpg, whose person has one event linked to b.jpg.
archive="$work/archive"
mkdir -p "$archive"
convert -size 120x90 gradient:navy-gold "$work/a.ppm" || fail "convert made no picture"
cjpeg -quality 90 -outfile "$archive/a.jpg" "$work/a.ppm" || fail "cjpeg failed"
cp "$archive/a.jpg" "$archive/b.jpg"
cat >"$work/record.xmp" <<PACKET
<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>
<x:xmpmeta xmlns:x='adobe:ns:meta/'>
 <rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>
  <rdf:Description rdf:about='' xmlns:kv='http://ns.kavel.se/kavel/1.0/'>
   <kv:Bio rdf:parseType='Resource'>
    <kv:NF>Anna</kv:NF>
    <kv:NL>Berg</kv:NL>
    <kv:EventList>
     <rdf:Bag>
      <rdf:li rdf:parseType='Resource'>
       <kv:URL>$archive/b.jpg</kv:URL>
       <kv:URRL>../b.jpg</kv:URRL>
       <kv:OP>77</kv:OP>
       <kv:Date>1923-05-01</kv:Date>
       <kv:Country>Sverige</kv:Country>
       <kv:City>Visby</kv:City>
       <kv:Place>Domkyrkan</kv:Place>
       <kv:Info>Vigd av kyrkoherden</kv:Info>
      </rdf:li>
     </rdf:Bag>
    </kv:EventList>
   </kv:Bio>
  </rdf:Description>
 </rdf:RDF>
</x:xmpmeta>
<?xpacket end='w'?>
PACKET
exiftool -q -overwrite_original "-xmp<=$work/record.xmp" "$archive/a.jpg" || fail "exiftool could not write the record"
exiftool -s3 -XMP:all "$archive/a.jpg" | grep -q 'Anna' || fail "the record was not written"
cp "$archive/a.jpg" "$work/a_before.jpg"

cd "$archive" || fail "no archive folder"
run_program "$program" "$archive/a.jpg"

record=$(wait_window 'Kavel Record 1 of 1 - a\.jpg') || exit 1
place_window "$record" "record window"

# The "Bio" tab, second of the sheet's tabs (the window's frame and caption are drawn by the
# program, so places inside it are fixed). The event's row lies where the Basic page has its
# empty object-information box: that part of the screen changes when the Bio page shows it.
row="120x14+$((X + 48))+$((Y + 299))"
wait_part_still "$row" "the Basic page's object-information box"
screen_part "$row" "$work/basic_row.png" || fail "no picture of the Basic page's box"
import -window root "$work/basic.png" || fail "no screenshot of the Basic page"
# The first click may only make the window the active one: while the page has not come, the
# tab is clicked again now and then.
xdotool mousemove $((X + 78)) $((Y + 90))
bio_shown() {
    part_changed "$row" "$work/basic_row.png" 100 && return 0
    clicks=$((clicks + 1))
    [ $((clicks % 40)) = 1 ] && xdotool click 1
    return 1
}
clicks=0
wait_until "the Bio page to show the event's row" bio_shown ||
    fail "the Bio page did not show the event's row ($(pixels_differing "$work/basic_row.png" "$work/part_now.png") pixels differ)"
wait_part_still "$row" "the Bio page's event row"
import -window root "$work/bio.png" || fail "no screenshot of the Bio page"
cp "$work/part_seen.png" "$work/bio_row.png"

# The record window's close box: nothing changed, so it closes without asking.
xdotool mousemove $((X + WIDTH - 12)) $((Y + 12)) click 1
wait_until "the record window to close" no_window_named '^Kavel Record' ||
    fail "the record window did not close (it may have asked to save)"

frame=$(wait_window 'Kavel - .*') || exit 1
place_window "$frame" "main window"
close_through_close_box
cmp -s "$work/a_before.jpg" "$archive/a.jpg" || fail "showing the record changed its file"
echo "PASS: the Bio page of a record with one event shown; the file unchanged; screenshot $work/bio.png"
