# Starts a private Xvfb server on a free display number and stops it when the shell exits.
# Source it; afterwards DISPLAY names the server and XVFB_PID its process.

for tool in Xvfb xdotool import compare; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (tools/install-deps.sh installs it)"; exit 1; }
done

# How long, in seconds, each wait of a desktop test allows for what it waits for: generous, since
# a loaded machine can take seconds to start a program or draw a window. A wait ends as soon as
# its event comes, so the bound costs nothing when all is well.
desktop_wait=${KAVEL_DESKTOP_WAIT:-60}
desktop_steps=$((desktop_wait * 20)) # looks every 0.05 s

xvfb_started_pids=()
# Stops what was started, the program before its server; whatever does not stop within two
# seconds is killed.
xvfb_stop() {
    local pid live
    # Only this shell's children not yet waited for: the number of one waited for may already
    # belong to another process, which must not be stopped.
    live=" $(jobs -p | tr '\n' ' ') "
    for pid in "${xvfb_started_pids[@]}"; do
        [[ "$live" == *" $pid "* ]] || continue
        kill "$pid" 2>/dev/null
        for _ in $(seq 40); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
}
trap xvfb_stop EXIT

# Xvfb picks the display number itself and writes it to the given descriptor. Without -noreset
# the server starts over each time its last client goes: the scripts' short-lived xdotool and
# import connections come and go all the time, and a program that connects while the server
# starts over is refused (it then finds no desktop and ends), which a loaded machine makes
# likely enough to be seen.
xvfb_number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$xvfb_number_file" 2>/dev/null &
XVFB_PID=$!
xvfb_started_pids+=("$XVFB_PID")
for _ in $(seq "$desktop_steps"); do
    [ -s "$xvfb_number_file" ] && break
    sleep 0.05
done
[ -s "$xvfb_number_file" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$xvfb_number_file")"
rm -f "$xvfb_number_file"
