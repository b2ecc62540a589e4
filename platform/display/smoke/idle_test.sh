#!/bin/bash
# An idle frame on the desktop uses under 1% of one core over 10 seconds: it waits for events
# and timers instead of looking for them. Measured as processor time the process consumed.
# Arguments: the smoke program, a folder for this run's files.
set -u
program=$1
work=$2
source "$(dirname "$0")/desktop_session.sh"

start_program

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
# The start (its first painting, the libraries it loads late) is over once a whole second
# passes without a tick of processor time; a loaded machine can stretch it over seconds, which
# must not be counted as idle time.
settled_ticks=""
start_over() {
    local now
    now=$(cpu_ticks) || return 1
    [ "$now" = "$settled_ticks" ] && return 0
    settled_ticks=$now
    sleep 1
    return 1
}
wait_until "the program's start to be over" start_over || fail "the program never went idle"
before=$(cpu_ticks)
sleep 10
after=$(cpu_ticks)
ticks_per_second=$(getconf CLK_TCK)
used=$((after - before))
# 1% of 10 seconds is 0.1 s of processor time.
limit=$((ticks_per_second / 10))
echo "idle frame: $used ticks of processor time in 10 s (limit $limit, $ticks_per_second ticks a second)"
[ "$used" -lt "$limit" ] || fail "an idle frame used $used ticks in 10 s"
kill -0 "$pid" 2>/dev/null || fail "the program ended by itself"
echo "PASS: idle frame"
