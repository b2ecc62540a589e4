# A desktop of its own with a window manager (openbox), an archive with a folder to open, and the
# program started on it, for the chooser tests. Source it with `program` and `work` set; afterwards
# `archive` names the archive and `frame` the main window.

source "$(dirname "${BASH_SOURCE[0]}")/../../platform/display/smoke/desktop_session.sh"
unset KAVEL_DISPLAY WAYLAND_DISPLAY
export KAVEL_REGISTRY_FILE="$work/registry"
# SDL's desktop libraries leave a little behind that the leak checker cannot place; the shell's
# own code is leak-checked by its unit tests.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
# A home of its own: the choosers start there, and the desktop's chooser keeps its recent list
# there rather than in the user's.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"

for tool in cjpeg convert openbox setxkbmap; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh installs it)"
done
openbox --sm-disable >"$work/openbox.txt" 2>&1 &
xvfb_started_pids=("$!" "${xvfb_started_pids[@]}")
# A Swedish keyboard has its own key for Å, so typing it needs no key mapped for the moment.
setxkbmap -layout se || fail "the Swedish keyboard layout cannot be set"

# The archive: Arkiv/Åker with one picture, beside Arkiv/Annat.
archive="$work/Arkiv"
mkdir -p "$archive/Åker" "$archive/Annat"
convert -size 64x48 gradient:navy-gold "$work/a.ppm" || fail "convert made no picture"
cjpeg -quality 90 -outfile "$archive/Åker/bild.jpg" "$work/a.ppm" || fail "cjpeg failed"

run_program "$program"
frame=$(wait_window "Kavel")
[[ "$frame" =~ ^[0-9]+$ ]] || fail "the main window did not appear: $frame"
place_window "$frame" "main window"
wait_drawn $((X + WIDTH / 2)) $((Y + 8))

# Ctrl+O in the main window (a click on its empty list makes it the active window first: a
# click on the caption would start a move under openbox); answers the chooser's window, whose
# title matches the pattern.
open_folder_chooser() {
    local chooser
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
    sleep 0.3
    xdotool key ctrl+o
    chooser=$(wait_window "$1") || exit 1
    echo "$chooser"
}

# The folder Åker opened: the main window's title names it, and its picture is listed.
wait_archive_opened() {
    frame=$(wait_window "Kavel - .*ker .*/Arkiv/.*ker.")
    [[ "$frame" =~ ^[0-9]+$ ]] || fail "Åker was not opened: $frame"
}

# Ends the program as the window manager's close does (Alt+F4 to the active main window), and
# checks that it ends with exit code 0.
close_main_window() {
    local code
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
    sleep 0.3
    xdotool key alt+F4
    wait_end
    code=$?
    [ "$code" = 0 ] || fail "the program ended with exit code $code"
}
