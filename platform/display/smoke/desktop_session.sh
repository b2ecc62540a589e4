# Runs the smoke program on a private Xvfb server. Source it with `program` (the smoke program)
# and `work` (a folder for this run's files) set; start_program starts it and waits for its
# frame, and the helpers below wait on it and fail with its output.

here=$(dirname "${BASH_SOURCE[0]}")
rm -rf "$work" && mkdir -p "$work"
source "$here/xvfb.sh"

fail() {
    echo "FAIL: $*"
    import -window root "$work/failure.png" 2>/dev/null && echo "the screen then: $work/failure.png"
    echo "--- program output"; cat "$work/out.txt" 2>/dev/null
    echo "--- program errors"; cat "$work/err.txt" 2>/dev/null
    exit 1
}

# Waits up to $desktop_wait seconds for a line of the program's output.
wait_for() {
    for _ in $(seq "$desktop_steps"); do
        grep -qxF -- "$1" "$work/out.txt" 2>/dev/null && return 0
        sleep 0.05
    done
    fail "the program never said \"$1\""
}

# Field N (from 2) of the first line of a file that starts with a word.
field() { grep "^$1 " "$2" | head -n1 | cut -d' ' -f"$3"; }

# Waits up to $desktop_wait seconds for a desktop window of that title to be on the screen.
wait_window() {
    timeout "$desktop_wait" xdotool search --sync --onlyvisible --name "^$1\$" | head -n1 || fail "no window \"$1\" appeared"
}

# Waits up to $desktop_wait seconds for the screen at a point to show something other than the black of
# an empty X screen: the program's pixels reached the desktop.
wait_drawn() {
    for _ in $(seq "$((desktop_wait * 10))"); do
        [ "$(import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}')" != "#000000" ] \
            && return 0
        sleep 0.1
    done
    fail "nothing was drawn at $1,$2"
}

visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | sort; }

# Waits up to $desktop_wait seconds for a window that was not visible before, given as a list of window
# ids (visible_windows); answers its id.
wait_new_window() {
    local now
    for _ in $(seq "$desktop_steps"); do
        now=$(comm -13 <(echo "$1") <(visible_windows) | head -n1)
        [ -n "$now" ] && echo "$now" && return 0
        sleep 0.05
    done
    fail "no new window appeared"
}

# Waits up to $desktop_wait seconds for the desktop's keyboard focus to be on a window, or to follow the
# pointer (1, what X falls back to when no window manager gives the focus to anyone).
wait_focus() {
    local focus
    for _ in $(seq "$desktop_steps"); do
        focus=$(xdotool getwindowfocus 2>/dev/null)
        [ "$focus" = "$1" ] || [ "$focus" = 1 ] && return 0
        sleep 0.05
    done
    fail "the keyboard never came to window $1"
}

start_program() {
    # SDL loads and unloads the desktop's libraries itself, and the session bus library keeps
    # a little from its attempt to reach a bus that a bare X server does not have; the leak
    # checker cannot tell whose that is, so it is off for this run (the backend's own code is
    # leak-checked by the unit tests).
    # SDL_EVENT_LOGGING=1 in the environment logs the desktop events the program takes.
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 SDL_EVENT_LOGGING=${SDL_EVENT_LOGGING:-0} KAVEL_DISPLAY=desktop "$program" \
        >"$work/out.txt" 2>"$work/err.txt" &
    pid=$!
    xvfb_started_pids=("$pid" "${xvfb_started_pids[@]}")
    for _ in $(seq "$desktop_steps"); do
        grep -q '^menu ' "$work/out.txt" 2>/dev/null && break
        sleep 0.05
    done
    frame_id=$(wait_window "Smoke frame")
    [[ "$frame_id" =~ ^[0-9]+$ ]] || fail "no frame on the desktop: $frame_id"
    wait_drawn "$(field frame "$work/out.txt" 2)" "$(field frame "$work/out.txt" 3)"
}

# Waits up to $desktop_wait seconds for the program to end; answers its exit code.
wait_end() {
    for _ in $(seq "$desktop_steps"); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$pid" 2>/dev/null && fail "the program did not end"
    wait "$pid"
}
