#!/bin/bash
# Open Folder through the desktop's own chooser: run inside a private session bus
# (dbus-run-session), on a desktop of its own (Xvfb with openbox), where the desktop portal and
# its GTK chooser start on demand. Ctrl+O shows the portal's chooser; Ctrl+L opens its location
# box, the folder's path is typed, and Enter chooses it; the main window then shows the folder.
# A screenshot of the chooser is kept for a reviewer. A missing tool fails.
# Arguments: the program, a folder for this run's files.
set -u
program=$(realpath "$1")
work=$2
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || { echo "FAIL: no session bus (run it through dbus-run-session)"; exit 1; }
for service in /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-gtk; do
    [ -x "$service" ] || { echo "FAIL: $service is missing (tools/install-deps.sh installs it)"; exit 1; }
done
# The GTK chooser serves the portal on a desktop that calls itself GNOME; it shows its own
# dialog rather than asking a portal in turn.
export XDG_CURRENT_DESKTOP=GNOME GTK_USE_PORTAL=0 NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
source "$(dirname "$0")/chooser_common.sh"
# The portal and its chooser are started by the bus, with this desktop's environment.
dbus-update-activation-environment DISPLAY HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME \
    XDG_CURRENT_DESKTOP GTK_USE_PORTAL NO_AT_BRIDGE GSETTINGS_BACKEND || fail "the bus took no environment"

chooser=$(open_folder_chooser "Browse for Folder") || exit 1
sleep 1
import -window root "$work/portal_chooser.png" || fail "no screenshot of the portal's chooser"
xdotool key ctrl+l
sleep 0.5
xdotool type --delay 30 "$archive/"
xdotool key shift+Aring
xdotool type --delay 30 "ker/"
sleep 0.5
import -window root "$work/portal_typed.png"
xdotool key Return
wait_archive_opened
place_window "$frame" "main window"
close_through_close_box
echo "PASS: Åker opened through the desktop portal's chooser; screenshot $work/portal_chooser.png"
