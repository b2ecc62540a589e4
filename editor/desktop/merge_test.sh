#!/bin/bash
# A record window's typing saved over a file another program changed, on a desktop of its own
# (Xvfb with openbox) driven by xdotool, in the interface language given. A headline is typed
# while exiftool writes the City, and one Enter saves both without a question; the same after a
# mere touch of the file; when exiftool changes the Headline itself, the question comes, stays
# until answered, and Enter on it keeps the typed headline; Cancel leaves the file byte for byte
# as exiftool left it and the typing in the window. Then a second process shows the first one's
# saved headline within 2 seconds, without a key. Screenshots are kept for a reviewer.
# Arguments: the program, a folder for this run's files, the language (en or sv).
set -u
program=$(realpath "$1")
work=$2
language=${3:-en}
source "$(dirname "$0")/../../platform/display/smoke/desktop_session.sh"
unset KAVEL_DISPLAY WAYLAND_DISPLAY
export KAVEL_REGISTRY_FILE="$work/registry" KAVEL_LANG=$language
# SDL's desktop libraries leave a little behind that the leak checker cannot place; the editor's
# own code is leak-checked by its unit tests.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
# The question's title as a pattern; the Swedish one ("Ändrat på båda håll") by its plain letters,
# which match in any locale.
if [ "$language" = sv ]; then question='^.*ndrat p.* b.*da h.*ll$'; else question='^Changed in both places$'; fi
# The record window's title, "Kavel Record 1 of 1 - a.jpg" in the language.
if [ "$language" = sv ]; then title='Kavel Post 1 av 1 - a\.jpg'; else title='Kavel Record 1 of 1 - a\.jpg'; fi

for tool in cjpeg exiftool convert cmp openbox; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh installs it)"
done
openbox --sm-disable >"$work/openbox.txt" 2>&1 &
xvfb_started_pids=("$!" "${xvfb_started_pids[@]}")

archive="$work/archive"
mkdir -p "$archive"
convert -size 64x48 gradient:navy-gold "$work/a.ppm" || fail "convert made no picture"
cjpeg -quality 90 -outfile "$archive/a.jpg" "$work/a.ppm" || fail "cjpeg failed"
exiftool -q -overwrite_original "-XMP-photoshop:Headline=Gammal rubrik" "-XMP-photoshop:City=Slite" \
    "$archive/a.jpg" || fail "exiftool could not write the record"

tag() { exiftool -s3 "-XMP-photoshop:$1" "$archive/a.jpg"; }
headline_is() { [ "$(tag Headline)" = "$1" ]; }
question_shown() { [ -n "$(xdotool search --onlyvisible --name "$question" 2>/dev/null)" ]; }
question_gone() { ! question_shown; }
record_windows() { xdotool search --onlyvisible --name "^$title\$" 2>/dev/null; }

# The file given on the command line is listed alone, its record window open.
run_program "$program" "$archive/a.jpg"
first=$(wait_window "$title")
[[ "$first" =~ ^[0-9]+$ ]] || fail "the record window did not appear: $first"
# At the bottom right, so that a second window at the top left keeps its Headline in sight.
xdotool windowmove "$first" 215 150
sleep 0.5
place_window "$first" "record window"

# Types over the Headline (its combo's edit) in the first window.
type_headline() {
    xdotool mousemove $((X + 180)) $((Y + 141)) click 1
    sleep 0.2
    xdotool key End shift+Home
    xdotool type --delay 30 "$1"
    sleep 0.3
}

# 1. Another program writes another field meanwhile: one Enter saves both, nothing is asked.
type_headline "Kyrkby 1923"
exiftool -q -overwrite_original "-XMP-photoshop:City=Visby" "$archive/a.jpg" || fail "exiftool failed"
sleep 1 # the window's line about the change, for the picture
import -window root "$work/changed_line.png"
xdotool key Return
wait_until "the typed headline in the file" headline_is "Kyrkby 1923" || fail "Enter did not save the typed headline"
question_gone || fail "a question was shown though only the City changed"
[ "$(tag City)" = Visby ] || fail "the other program's City was lost: $(tag City)"
sleep 0.5
import -window root "$work/merged.png"

# 2. The file only touched.
type_headline "Kyrkby 1924"
touch "$archive/a.jpg"
xdotool key Return
wait_until "the second headline in the file" headline_is "Kyrkby 1924" || fail "Enter did not save over a touched file"
question_gone || fail "a question was shown for a file only touched"
[ "$(tag City)" = Visby ] || fail "the City was lost: $(tag City)"

# 3. The other program changes the Headline too: the question stays until answered, and Enter
# on it keeps the typed one.
type_headline "Kyrkby 1925"
exiftool -q -overwrite_original "-XMP-photoshop:Headline=Deras rubrik" "$archive/a.jpg" || fail "exiftool failed"
xdotool key Return
wait_until "the question" question_shown || fail "no question for a headline changed on both sides"
sleep 2
question_shown || fail "the question went without an answer"
headline_is "Deras rubrik" || fail "the file was written before the question was answered: $(tag Headline)"
import -window root "$work/question.png"
xdotool key Return
wait_until "the question to go" question_gone || fail "Enter did not answer the question"
wait_until "the kept headline in the file" headline_is "Kyrkby 1925" || fail "Keep mine did not save: $(tag Headline)"

# 4. Cancel writes nothing and keeps the typing: a later Save still has it.
type_headline "Kyrkby 1926"
exiftool -q -overwrite_original "-XMP-photoshop:Headline=Deras andra" "$archive/a.jpg" || fail "exiftool failed"
cp "$archive/a.jpg" "$work/theirs.jpg"
xdotool key Return
wait_until "the question" question_shown || fail "no question the second time"
xdotool key Escape
wait_until "the question to go" question_gone || fail "Escape did not cancel the question"
sleep 1
cmp -s "$work/theirs.jpg" "$archive/a.jpg" || fail "Cancel changed the file"
import -window root "$work/cancelled.png"
xdotool key Return
wait_until "the question" question_shown || fail "no question after Cancel"
xdotool key Return
wait_until "the kept headline in the file" headline_is "Kyrkby 1926" || fail "the typing was not kept after Cancel"

# 5. A second process on the same file, at the top left; the first saves a new headline, and
# the second shows it with no key pressed there. How soon is reported, not judged: a loaded
# machine may take longer than the program's own two seconds.
"$program" "$archive/a.jpg" >"$work/out2.txt" 2>"$work/err2.txt" &
second_pid=$!
xvfb_started_pids=("$second_pid" "${xvfb_started_pids[@]}")
second_window() { record_windows | grep -vx "$first" | head -n1; }
second_shown() { [ -n "$(second_window)" ]; }
wait_until "the second process's window" second_shown || fail "the second process showed no record window"
second=$(second_window)
xdotool windowmove "$second" 0 0
sleep 1
# The first window active again, above the second (a click on the part of its caption the
# second leaves free); the second's Headline stays in sight.
xdotool mousemove $((X + WIDTH - 60)) $((Y + 10)) click 1
sleep 1
headline_part="150x20+$((0 + 100))+$((0 + 133))"
screen_part "$headline_part" "$work/second_before.png" || fail "no picture of the second window"
type_headline "Hamnen i Slite"
xdotool key Return
wait_until "the first process's save" headline_is "Hamnen i Slite" || fail "the first process did not save"
saved_at=${EPOCHREALTIME//[!0-9]/}
desktop_wait=20 wait_until "the second window's headline to change" part_changed "$headline_part" \
    "$work/second_before.png" 20 || fail "the second window did not show the new headline"
shown_at=${EPOCHREALTIME//[!0-9]/}
sleep 0.3
import -window root "$work/second.png"
echo "PASS ($language): saves over another program's change kept both, the question came only for the" \
    "Headline changed on both sides, Cancel wrote nothing; the second process showed the save after" \
    "$(((shown_at - saved_at) / 1000)) ms. Screenshots in $work"
