# The smoke program's File menu opened from the keyboard, with or without a window manager.
# Source it after desktop_session.sh, with the window log running (watch_windows).

# Opens the File menu with Alt+F and chooses Beep with B, the keys coming one of two ways:
# "together", Alt+F in one xdotool run, or "held", as a person's presses come: Alt held down,
# F pressed and let go, then Alt let go, each a run of its own. The menu has to show, to stay
# open once Alt is let go, and to take the B. The open menu's screenshot goes to
# $work/file_menu_<way>.png.
file_menu_beep_by_keys() {
    local way=$1 lines menu_popup beeps X Y WIDTH HEIGHT
    lines=$(window_log_lines)
    beeps=$(grep -c '^beeped$' "$work/out.txt")
    if [ "$way" = together ]; then
        xdotool key alt+f
    else
        xdotool keydown alt
        xdotool key f
    fi
    menu_shown() { [ -n "$(windows_mapped_since "$lines")" ]; }
    wait_until "the File menu" menu_shown || fail "Alt+F ($way) opened no menu"
    menu_popup=$(windows_mapped_since "$lines" | head -n1)
    [ "$way" = together ] || xdotool keyup alt
    place_window "$menu_popup" "File menu, opened by Alt+F ($way),"
    wait_part_still "${WIDTH}x${HEIGHT}+$X+$Y" "the File menu"
    import -window root "$work/file_menu_$way.png" || fail "no screenshot"
    window_gone "$menu_popup" && fail "the File menu opened by Alt+F ($way) closed again by itself"
    xdotool key b
    beeped_again() { [ "$(grep -c '^beeped$' "$work/out.txt")" -gt "$beeps" ]; }
    wait_until "File > Beep" beeped_again || fail "the File menu opened by Alt+F ($way) did not take B for Beep"
    wait_until "the File menu to close" window_gone "$menu_popup" || fail "choosing Beep left the File menu open"
}
