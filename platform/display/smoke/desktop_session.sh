# Runs the smoke program on a private Xvfb server. Source it with `program` (the smoke program)
# and `work` (a folder for this run's files) set; start_program starts it and waits for its
# frame, and the helpers below wait on it and fail with its output.

here=$(dirname "${BASH_SOURCE[0]}")
rm -rf "$work" && mkdir -p "$work"
source "$here/xvfb.sh"

fail() {
    echo "FAIL: $*"
    echo "--- program output"; cat "$work/out.txt" 2>/dev/null
    echo "--- program errors"; cat "$work/err.txt" 2>/dev/null
    exit 1
}

# Waits up to 5 seconds for a line of the program's output.
wait_for() {
    for _ in $(seq 100); do
        grep -qxF -- "$1" "$work/out.txt" 2>/dev/null && return 0
        sleep 0.05
    done
    fail "the program never said \"$1\""
}

# Field N (from 2) of the first line of a file that starts with a word.
field() { grep "^$1 " "$2" | head -n1 | cut -d' ' -f"$3"; }

# Waits up to 5 seconds for a desktop window of that title to be on the screen.
wait_window() {
    timeout 5 xdotool search --sync --onlyvisible --name "^$1\$" | head -n1 || fail "no window \"$1\" appeared"
}

start_program() {
    # SDL loads and unloads the desktop's libraries itself, and the session bus library keeps
    # a little from its attempt to reach a bus that a bare X server does not have; the leak
    # checker cannot tell whose that is, so it is off for this run (the backend's own code is
    # leak-checked by the unit tests).
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 KAVEL_DISPLAY=desktop "$program" \
        >"$work/out.txt" 2>"$work/err.txt" &
    pid=$!
    xvfb_started_pids=("$pid" "${xvfb_started_pids[@]}")
    for _ in $(seq 100); do
        grep -q '^menu ' "$work/out.txt" 2>/dev/null && break
        sleep 0.05
    done
    frame_id=$(wait_window "Smoke frame")
    [ -n "$frame_id" ] || fail "no frame on the desktop"
}

# Waits up to 5 seconds for the program to end; answers its exit code.
wait_end() {
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$pid" 2>/dev/null && fail "the program did not end"
    wait "$pid"
}
