# Runs the smoke program on a private Xvfb server. Source it with `program` (the smoke program)
# and `work` (a folder for this run's files) set; start_program starts it and waits for its
# frame, and the helpers below wait on it and fail with its output. Scripts that start a program
# of their own set `pid` to it (run_program does) so that a wait ends when it ends.

here=$(dirname "${BASH_SOURCE[0]}")
rm -rf "$work" && mkdir -p "$work"
source "$here/xvfb.sh"

# Its report goes to the error output, so that a wait that fails inside $(...), such as
# `id=$(wait_window ...) || exit 1`, still shows it.
fail() {
    exec >&2
    echo "FAIL: $*"
    import -window root "$work/failure.png" 2>/dev/null && echo "the screen then: $work/failure.png"
    echo "--- windows shown"; xdotool search --onlyvisible --name '' getwindowname %@ 2>/dev/null
    echo "--- program output"; cat "$work/out.txt" 2>/dev/null
    echo "--- program errors"; cat "$work/err.txt" 2>/dev/null
    exit 1
}

# Starts a program (the command line as arguments) on this desktop with its output in
# $work/out.txt and $work/err.txt; `pid` names it, and it is stopped before the server.
run_program() {
    "$@" >"$work/out.txt" 2>"$work/err.txt" &
    pid=$!
    xvfb_started_pids=("$pid" "${xvfb_started_pids[@]}")
}

# Runs a command (the arguments after the first) every 0.05 s until it succeeds or
# $desktop_wait seconds have passed, then answers 0 or 1. A wait that takes over a second says
# on the error output what it waits for, and how long it took, so that a slow run shows where
# its time went. It gives up at once when the program it waits on has ended.
wait_until() {
    local what=$1 start now said=""
    shift
    start=${EPOCHREALTIME//[!0-9]/} # microseconds
    until "$@"; do
        now=${EPOCHREALTIME//[!0-9]/}
        if [ -n "${pid:-}" ] && ! kill -0 "$pid" 2>/dev/null; then
            "$@" && return 0 # it came as the program ended
            echo "gave up waiting for $what: the program ended" >&2
            return 1
        fi
        if [ $((now - start)) -ge $((desktop_wait * 1000000)) ]; then
            echo "gave up waiting for $what after $desktop_wait s" >&2
            return 1
        fi
        if [ -z "$said" ] && [ $((now - start)) -ge 1000000 ]; then
            echo "waiting for $what" >&2
            said=1
        fi
        sleep 0.05
    done
    now=${EPOCHREALTIME//[!0-9]/}
    [ -n "$said" ] && echo "... $what came after $(((now - start) / 100000 / 10)).$(((now - start) / 100000 % 10)) s" >&2
    return 0
}

said_line() { grep -qxF -- "$1" "$work/out.txt" 2>/dev/null; }
said_start() { grep -q -- "^$1" "$work/out.txt" 2>/dev/null; }

# Waits up to $desktop_wait seconds for a line of the program's output.
wait_for() {
    wait_until "the program to say \"$1\"" said_line "$1" || fail "the program never said \"$1\""
}

# Field N (from 2) of the first line of a file that starts with a word.
field() { grep "^$1 " "$2" | head -n1 | cut -d' ' -f"$3"; }

# A window that has settled: mapped, and seen with the same id at the same place on three
# looks in a row (over a tenth of a second), so that a window that goes again at once is not
# taken for the one that stays. Sets `settled` to its id.
settled=""
settled_seen=""
settled_looks=0
window_settled() {
    local id place
    id=$1
    [ -n "$id" ] && place=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null) || id=""
    if [ -z "$id" ] || [ "$id $place" != "$settled_seen" ]; then
        settled_seen=${id:+$id $place}
        settled_looks=0
    fi
    [ -n "$id" ] || return 1
    settled_looks=$((settled_looks + 1))
    [ "$settled_looks" -ge 3 ] || return 1
    settled=$id
}
named_window_settled() { window_settled "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)"; }

# Waits up to $desktop_wait seconds for a desktop window whose whole title matches the pattern
# (a basic regular expression) to be on the screen and settled; answers its id.
wait_window() {
    settled_seen=""
    wait_until "a settled window \"$1\"" named_window_settled "$1" || fail "no window \"$1\" appeared"
    echo "$settled"
}

# Reads where a window lies into X, Y, WIDTH and HEIGHT (and WINDOW, SCREEN).
place_window() {
    local geometry
    geometry=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null) || fail "the ${2:-window $1} cannot be placed"
    eval "$geometry"
}

# Ends the program through the close box of the window `place_window` read last: a click on
# its caption first makes it the active window, and a click a loaded machine missed is given
# again. Fails unless the program ends, with exit code 0.
close_through_close_box() {
    local try code
    for try in 1 2 3; do
        xdotool mousemove $((X + WIDTH / 2)) $((Y + 12)) click 1
        sleep 0.3
        xdotool mousemove $((X + WIDTH - 12)) $((Y + 12)) click 1
        desktop_wait=$(((desktop_wait + 2) / 3)) wait_until "the program to end" program_ended "$pid" && break
        echo "try $try: the close box did not end the program"
    done
    wait_end
    code=$?
    [ "$code" = 0 ] || fail "the program ended with exit code $code"
}

# Waits up to $desktop_wait seconds for the screen at a point to show something other than the black of
# an empty X screen: the program's pixels reached the desktop.
drawn_at() {
    [ "$(import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}')" != "#000000" ]
}
wait_drawn() {
    wait_until "the program's pixels at $1,$2" drawn_at "$1" "$2" || fail "nothing was drawn at $1,$2"
}

# A part of the screen ("WxH+X+Y") as a picture file.
screen_part() { import -window root -crop "$1" +repage "$2" 2>/dev/null; }
# How many pixels two pictures of the same size differ in.
pixels_differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1; }

# A part of the screen that differs from a picture of it (taken with screen_part) in more than
# N pixels: a page or a pop-up came there.
part_changed() {
    local differ
    screen_part "$1" "$work/part_now.png" || return 1
    differ=$(pixels_differing "$2" "$work/part_now.png")
    [ "${differ:-0}" -gt "$3" ] 2>/dev/null
}
# Waits up to $desktop_wait seconds for a part of the screen to differ from a picture of it in
# more than N pixels, with what it waits for last.
wait_part_changed() {
    wait_until "$4" part_changed "$1" "$2" "$3" || fail "never came: $4 ($(pixels_differing "$2" "$work/part_now.png") pixels differ)"
}

# A part of the screen that has been painted and stays so: not the black of an empty X screen,
# and the same pixels on three looks in a row, so that a picture taken of it is not one half
# painted.
part_seen=""
part_looks=0
part_still() {
    screen_part "$1" "$work/part_look.png" || return 1
    if [ -n "$part_seen" ] && [ "$(pixels_differing "$work/part_seen.png" "$work/part_look.png")" = 0 ]; then
        part_looks=$((part_looks + 1))
    else
        part_looks=1
    fi
    mv -f "$work/part_look.png" "$work/part_seen.png"
    part_seen=1
    [ "$part_looks" -ge 3 ] || return 1
    [ "$(convert "$work/part_seen.png" -format '%[fx:maxima.r+maxima.g+maxima.b]' info: 2>/dev/null)" != 0 ]
}
# Waits up to $desktop_wait seconds for a part of the screen to be painted and stay so.
wait_part_still() {
    part_seen=""
    wait_until "$2 to be painted and stay so" part_still "$1" || fail "$2 was never painted to the end"
}

visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | sort; }
window_gone() { ! visible_windows | grep -qx "$1"; }
no_window_named() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
new_window_settled() { window_settled "$(comm -13 <(echo "$1") <(visible_windows) | head -n1)"; }

# Waits up to $desktop_wait seconds for a window that was not visible before, given as a list of window
# ids (visible_windows), to be on the screen and settled; answers its id.
wait_new_window() {
    settled_seen=""
    wait_until "a new window" new_window_settled "$1" || fail "no new window appeared"
    echo "$settled"
}

# Waits up to $desktop_wait seconds for the desktop's keyboard focus to be on a window, or to follow the
# pointer (1, what X falls back to when no window manager gives the focus to anyone).
focus_on() {
    local focus
    focus=$(xdotool getwindowfocus 2>/dev/null)
    [ "$focus" = "$1" ] || [ "$focus" = 1 ]
}
wait_focus() {
    wait_until "the keyboard focus on ${2:-window $1} ($1; now on $(xdotool getwindowfocus 2>/dev/null))" focus_on "$1" ||
        fail "the keyboard never came to ${2:-window $1} ($1); it is on $(xdotool getwindowfocus 2>/dev/null)"
}

# Keeps a log of the desktop windows shown and gone ($work/windows.txt) with the window_log
# tool; windows_mapped_since N answers the ids of the windows mapped after its line N.
watch_windows() {
    "$1" >"$work/windows.txt" 2>&1 &
    xvfb_started_pids=("$!" "${xvfb_started_pids[@]}")
    wait_until "the window log" grep -qx ready "$work/windows.txt" || fail "the window log did not start"
}
window_log_lines() { wc -l <"$work/windows.txt"; }
windows_mapped_since() { tail -n +"$(($1 + 1))" "$work/windows.txt" | grep '^map ' | cut -d' ' -f2; }

start_program() {
    # SDL loads and unloads the desktop's libraries itself, and the session bus library keeps
    # a little from its attempt to reach a bus that a bare X server does not have; the leak
    # checker cannot tell whose that is, so it is off for this run (the backend's own code is
    # leak-checked by the unit tests).
    # SDL_EVENT_LOGGING=1 in the environment logs the desktop events the program takes.
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 SDL_EVENT_LOGGING=${SDL_EVENT_LOGGING:-0} KAVEL_DISPLAY=desktop \
        run_program "$program"
    wait_until "the program's menu line" said_start 'menu '
    frame_id=$(wait_window "Smoke frame")
    [[ "$frame_id" =~ ^[0-9]+$ ]] || fail "no frame on the desktop: $frame_id"
    wait_drawn "$(field frame "$work/out.txt" 2)" "$(field frame "$work/out.txt" 3)"
}

# Waits up to $desktop_wait seconds for the program to end; answers its exit code.
program_ended() { ! kill -0 "$1" 2>/dev/null; }
wait_end() {
    local ended=$pid
    pid="" # the program's end is what is waited for here, not a reason to stop waiting
    wait_until "the program to end" program_ended "$ended"
    pid=$ended
    kill -0 "$pid" 2>/dev/null && fail "the program did not end"
    wait "$pid"
}
