#!/bin/bash
# Open Folder through the desktop portal's chooser, on a desktop of its own (Xvfb with openbox)
# and a session bus of its own (dbus-run-session), where xdg-desktop-portal and its GTK backend
# start when the program asks for a chooser: Ctrl+O shows the GTK dialog; Ctrl+L opens its
# location box, the archive's path is typed and Enter chooses it; the main window then lists
# that folder. Escape in the portal's chooser leaves no chooser, and the main window takes the
# next Ctrl+O. A stopped portal: the program's own chooser after five seconds, and the main
# window takes input after it. Then the portal ends while its chooser is up: the program's own
# chooser takes its place within five seconds, alone. Screenshots of the dialogs are kept for a
# reviewer. Skipped where the session bus tools or the portal are missing; another missing tool
# fails.
# Arguments: the program, a folder for this run's files.
set -u
services=/usr/share/dbus-1/services
for needed in dbus-run-session dbus-update-activation-environment \
    "$services/org.freedesktop.portal.Desktop.service" "$services/org.freedesktop.impl.portal.desktop.gtk.service"; do
    if ! command -v "$needed" >/dev/null && [ ! -e "$needed" ]; then
        echo "SKIP: $needed is missing (tools/install-deps.sh installs it)"
        exit 77
    fi
done
# The rest runs on a session bus of its own, which ends with it, and the portal's services with it.
# The bus starts its services in the folder it was started in: one that stays.
if [ -z "${KAVEL_PORTAL_TEST_BUS:-}" ]; then
    arguments=("$(realpath "$0")" "$(realpath "$1")" "$(realpath -m "$2")")
    mkdir -p "$(dirname "${arguments[2]}")" && cd "$(dirname "${arguments[2]}")" || exit 1
    KAVEL_PORTAL_TEST_BUS=1 exec dbus-run-session -- bash "${arguments[@]}"
fi

program=$(realpath "$1")
work=$2
export XDG_RUNTIME_DIR="$work/runtime"
source "$(dirname "$0")/chooser_common.sh"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# The portal serves the GTK chooser where the desktop is GNOME's. This portal asks GTK to start
# its chooser in no particular folder, and GTK's own start, the recent files, takes no typed
# path: here the chooser starts in a folder, as a user may set it to (a settings file of this
# run's home).
export XDG_CURRENT_DESKTOP=GNOME GDK_BACKEND=x11 GSETTINGS_BACKEND=keyfile NO_AT_BRIDGE=1
mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings"
printf "[org/gtk/settings/file-chooser]\nstartup-mode='cwd'\n" >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
# The portal's services start from the bus with the bus's environment: this desktop's.
dbus-update-activation-environment DISPLAY HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME \
    XDG_RUNTIME_DIR XDG_CURRENT_DESKTOP GDK_BACKEND GSETTINGS_BACKEND NO_AT_BRIDGE ||
    fail "the session bus did not take this desktop's environment"

chooser=$(open_folder_chooser "Browse for Folder") || exit 1
xprop -id "$chooser" WM_CLASS | grep -q '"xdg-desktop-portal-gtk"' ||
    fail "the chooser shown is not the portal's: $(xprop -id "$chooser" WM_CLASS)"
wait_focus "$chooser" "the portal's chooser"
sleep 1
import -window root "$work/portal.png" || fail "no screenshot of the portal's chooser"
xdotool key ctrl+l
sleep 0.5
xdotool type --delay 30 "$archive/Åker"
sleep 1
import -window root "$work/portal_typed.png" || fail "no screenshot of the typed path"
xdotool key Return
wait_archive_opened
sleep 0.5
import -window root "$work/opened.png"
place_window "$frame" "main window"

is_portal_window() { xprop -id "$1" WM_CLASS 2>/dev/null | grep -q '"xdg-desktop-portal-gtk"'; }
# A chooser of either kind on the screen: `built_in` or `portal_chooser` names it.
built_in_chooser_shown() {
    local window
    for window in $(xdotool search --onlyvisible --name '^Browse for Folder$' 2>/dev/null); do
        is_portal_window "$window" && continue
        built_in=$window
        return 0
    done
    return 1
}
portal_chooser_shown() {
    local window
    for window in $(xdotool search --onlyvisible --class '^xdg-desktop-portal-gtk$' 2>/dev/null); do
        portal_chooser=$window
        return 0
    done
    return 1
}
no_portal_chooser() { ! portal_chooser_shown; }
close_built_in_chooser() {
    xdotool windowactivate --sync "$built_in" key Escape
    wait_until "the built-in chooser to close" window_gone "$built_in" || fail "Escape did not close the built-in chooser"
}

# Escape in the portal's chooser is the user's Cancel: no chooser follows, and the main window
# takes the next Ctrl+O, which brings the portal's chooser again.
for attempt in first second; do
    chooser=$(open_folder_chooser "Browse for Folder") || exit 1
    is_portal_window "$chooser" || fail "the $attempt chooser after Escape is not the portal's: $(xprop -id "$chooser" WM_CLASS)"
    built_in_chooser_shown && fail "the built-in chooser is up beside the portal's"
    wait_focus "$chooser" "the portal's chooser"
    sleep 0.5
    xdotool key Escape
    wait_until "the portal's chooser to close" window_gone "$chooser" || fail "Escape did not close the portal's chooser"
done
import -window root "$work/portal_escaped.png" || fail "no screenshot after Escape"

pid_on_bus() {
    dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" | awk '{print $2}'
}
portal_pid=$(pid_on_bus org.freedesktop.portal.Desktop)
backend_pid=$(pid_on_bus org.freedesktop.impl.portal.desktop.gtk)
[[ "$portal_pid" =~ ^[0-9]+$ ]] || fail "the portal's process cannot be found: $portal_pid"
[[ "$backend_pid" =~ ^[0-9]+$ ]] || fail "the portal's chooser process cannot be found: $backend_pid"

# A portal that hangs (stopped; each found by its name on this run's own bus, so that no other
# portal of the machine is touched) does not answer the call: after five seconds the built-in
# chooser stands in, and once it is left, the main window takes Ctrl+O again. When the portal
# goes on, it closes the choosers it was asked for meanwhile.
kill -STOP "$portal_pid"
for attempt in first second; do
    place_window "$frame" "main window"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
    sleep 0.3
    xdotool key ctrl+o
    # The program gives up on the call after five seconds; the bound leaves a loaded machine
    # time to show the chooser, and the time taken is reported.
    asked=${EPOCHREALTIME//[!0-9]/}
    desktop_wait=10 wait_until "the built-in chooser while the portal hangs" built_in_chooser_shown ||
        fail "ten seconds after the $attempt Ctrl+O the program still waited for the stopped portal"
    shown=${EPOCHREALTIME//[!0-9]/}
    echo "the built-in chooser came $(((shown - asked) / 100000 / 10)).$(((shown - asked) / 100000 % 10)) s after Ctrl+O to a stopped portal"
    [ "$attempt" = first ] && { import -window root "$work/portal_stopped.png" || fail "no screenshot of the stand-in"; }
    close_built_in_chooser
done
kill -CONT "$portal_pid"
# The portal has read all that was sent to it once it answers a call made after.
dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop \
    org.freedesktop.DBus.Peer.Ping >/dev/null || fail "the portal did not go on"
sleep 2
wait_until "the portal's late choosers to close" no_portal_chooser || fail "the portal's late chooser stays up"

# The portal ends while its chooser is up: within five seconds the program takes input again
# and shows its built-in chooser in the portal's place, and the chooser the portal's backend
# showed goes.
chooser=$(open_folder_chooser "Browse for Folder") || exit 1
is_portal_window "$chooser" || fail "the chooser shown is not the portal's"
kill "$portal_pid"
desktop_wait=5 wait_until "the built-in chooser after the portal ended" built_in_chooser_shown ||
    fail "five seconds after the portal ended the program still waited for it"
wait_until "the backend's chooser to close" window_gone "$chooser" || fail "the backend's chooser stays beside the built-in one"
import -window root "$work/portal_gone.png" || fail "no screenshot after the portal ended"
close_built_in_chooser
close_main_window
echo "PASS: Åker opened through the portal's chooser by its typed path; Escape there left no chooser; a stopped portal gave the built-in chooser after the call's five seconds, and an ended one the built-in chooser alone; screenshots $work/portal.png, $work/portal_escaped.png, $work/portal_stopped.png, $work/portal_gone.png"
