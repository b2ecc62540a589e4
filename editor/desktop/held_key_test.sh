#!/bin/bash
# A held key answers no question it did not see coming, on a desktop of its own (Xvfb with
# openbox) driven by xdotool. A record window on a.jpg of a folder of two pictures:
# 1. A headline is typed, exiftool writes another one into the file, and Enter (Save) is held
#    down 0.45, 1.0 and 1.6 s (the last two past the start of the key repeat) and let go: the
#    question about the field changed on both sides comes and stays, and the file keeps the
#    other program's headline, until a fresh Enter keeps the typed one.
# 2. A headline is typed and Enter is held on the Next (or Previous) button: "Save changes?"
#    comes and stays, the file keeps its headline and the window its record, until a fresh
#    Enter saves and steps on.
# Arguments: the program, a folder for this run's files, the rounds of each hold (10 unless
# given).
set -u
program=$(realpath "$1")
work=$2
rounds=${3:-10}
source "$(dirname "$0")/../../platform/display/smoke/desktop_session.sh"
unset KAVEL_DISPLAY WAYLAND_DISPLAY
export KAVEL_REGISTRY_FILE="$work/registry" KAVEL_LANG=en
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

for tool in cjpeg exiftool convert openbox; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh installs it)"
done
openbox --sm-disable >"$work/openbox.txt" 2>&1 &
xvfb_started_pids=("$!" "${xvfb_started_pids[@]}")

archive="$work/archive"
mkdir -p "$archive"
convert -size 64x48 gradient:navy-gold "$work/a.ppm" || fail "convert made no picture"
cjpeg -quality 90 -outfile "$archive/a.jpg" "$work/a.ppm" || fail "cjpeg failed"
cp "$archive/a.jpg" "$archive/b.jpg"
# Keywords too, which stay drawn behind the question (conflict.png).
for file in a b; do
    exiftool -q -overwrite_original "-XMP-photoshop:Headline=Rubrik $file" "-XMP-dc:Subject=kyrka" \
        "-XMP-dc:Subject=hamn" "$archive/$file.jpg" || fail "exiftool could not write the record"
done

headline_of() { exiftool -s3 "-XMP-photoshop:Headline" "$archive/$1.jpg"; }
headline_is() { [ "$(headline_of "$1")" = "$2" ]; }
shown() { [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]; }
conflict_shown() { shown '^Changed in both places$'; }
conflict_gone() { ! conflict_shown; }
save_asked() { shown '^Save$'; }
save_gone() { ! save_asked; }

# The folder named on the command line is listed; a double-click on its first row opens a.jpg.
run_program "$program" "$archive"
frame=$(wait_window "Kavel - archive .*")
[[ "$frame" =~ ^[0-9]+$ ]] || fail "the folder did not open: $frame"
place_window "$frame" "main window"
sleep 1
record=""
for try in $(seq 20); do
    xdotool mousemove $((X + 40)) $((Y + 86)) click --repeat 2 --delay 80 1
    for _ in $(seq 20); do
        record=$(xdotool search --onlyvisible --name '^Kavel Record 1 of 2 - a\.jpg$' 2>/dev/null | head -n1)
        [ -n "$record" ] && break 2
        sleep 0.05
    done
done
[ -n "$record" ] || fail "a double-click on a.jpg opened no record window"
record=$(wait_window 'Kavel Record 1 of 2 - a\.jpg')
place_window "$record" "record window"
sleep 0.5

type_headline() {
    xdotool mousemove $((X + 180)) $((Y + 141)) click 1
    sleep 0.2
    xdotool key End shift+Home
    xdotool type --delay 30 "$1"
    sleep 0.3
}
# Holds Enter down for the given seconds and lets it go.
hold_enter() {
    xdotool keydown Return
    sleep "$1"
    xdotool keyup Return
}
# After the release, the question must be up and stay up while whatever the held key left in
# the queue is handled.
question_stays() {
    wait_until "$2" "$1" || fail "$2 never came (held $3 s, round $4)"
    sleep 1.5
    "$1" || fail "$2 was answered by the held Enter (held $3 s, round $4)"
}

# The dark red line under the path that says another program changed the file while typing
# waits for Save: shown only once the window has the typing.
changed_line_shown() {
    import -window root -crop "420x14+$((X + 84))+$((Y + 43))" -depth 8 txt:- 2>/dev/null | grep -q '#A00000'
}

# 1. The conflict question after Enter held on the typed headline. Enter is held once the window
# says the file changed under its typing: a window that saw the change before the typing would
# show the other program's headline, and the typing over it would need no question.
for hold in 0.45 1.0 1.6; do
    for round in $(seq "$rounds"); do
        for try in 1 2 3; do
            type_headline "Min $hold $round"
            exiftool -q -overwrite_original "-XMP-photoshop:Headline=Deras $hold $round" "$archive/a.jpg" ||
                fail "exiftool failed"
            desktop_wait=10 wait_until "the line about the change" changed_line_shown && break
            [ "$try" = 3 ] && fail "the window never said the file changed under its typing"
        done
        hold_enter "$hold"
        question_stays conflict_shown "the conflict question" "$hold" "$round"
        headline_is a "Deras $hold $round" || fail "the other program's headline was overwritten: $(headline_of a)"
        [ "$hold$round" = "1.01" ] && import -window root "$work/conflict.png"
        xdotool key Return
        wait_until "the question to go" conflict_gone || fail "a fresh Enter did not answer the question"
        wait_until "the typed headline" headline_is a "Min $hold $round" || fail "Keep mine did not save"
    done
done
echo "the conflict question stayed after Enter held 0.45, 1.0 and 1.6 s, $rounds rounds each"

# 2. "Save changes?" after Enter held on Next, then on Previous, in turns. The buttons' middles,
# from the window's top-left corner.
next_x=446
previous_x=366
step_y=545
# The step buttons: a press on the button that ends off it gives it the focus without a click.
focus_button() {
    xdotool mousemove $((X + $1)) $((Y + $2)) mousedown 1
    sleep 0.1
    xdotool mousemove $((X + $1)) $((Y + $2 + 60)) mouseup 1
    sleep 0.2
}
file=a
other=b
for hold in 0.45 1.0 1.6; do
    for round in $(seq "$rounds"); do
        before=$(headline_of "$file")
        type_headline "Steg $hold $round"
        if [ "$file" = a ]; then focus_button "$next_x" "$step_y"; else focus_button "$previous_x" "$step_y"; fi
        hold_enter "$hold"
        question_stays save_asked "\"Save changes?\"" "$hold" "$round"
        headline_is "$file" "$before" || fail "the file was saved without an answer: $(headline_of "$file")"
        shown "^Kavel Record . of 2 - $file\\.jpg\$" || fail "the window left the record without an answer"
        xdotool key Return
        wait_until "the question to go" save_gone || fail "a fresh Enter did not answer \"Save changes?\""
        wait_until "the typed headline" headline_is "$file" "Steg $hold $round" || fail "Yes did not save"
        wait_until "the other record" shown "^Kavel Record . of 2 - $other\\.jpg\$" || fail "Yes did not step on"
        sleep 0.3
        t=$file
        file=$other
        other=$t
    done
done
echo "PASS: no held Enter answered a question; \"Save changes?\" stayed after Enter held 0.45, 1.0 and" \
    "1.6 s on Next and Previous, $rounds rounds each. Screenshots in $work"
