#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# The tray icon with a notification area: with "Autotray" the main window shows at start and
# hides half a second later while the icon stays; a right click on the icon opens its menu; the
# About box opened from it gets a taskbar button of its own; Restore and a double click bring the
# main window back and change nothing when it is shown; Hide in the main menu hides it again;
# Exit ends the tool, shown or hidden.
source "$(dirname "$0")/lib.sh"

start_xvfb
start_tray_host
watch_maps
printf '[Quillstead]\nAutoTray=1\n' >"$XDG_CONFIG_HOME/Quillstead.ini"

# Starts the tool with Autotray; sets MAIN once the window has shown and hidden again.
start_hidden() {
    : >"$WORK/maps.log"
    start_app
    wait_for_tray_icon >/dev/null
    wait_until 10 any_window_mapped || fail "the main window never showed"
    MAIN=$(mapped_windows | sed -n 1p)
    wait_until 10 history_is "$MAIN" 'map unmap' ||
        fail "Autotray did not hide the main window: $(map_history "$MAIN")"
    [ -n "$(tray_icon_id)" ] || fail "the tray icon went away with the main window"
    [ -z "$(xdotool search --onlyvisible --name '^Quillstead$')" ] || fail "a window is still shown"
}

# Run 1: the About box while hidden, Restore from the menu, then a double click and Restore that
# change nothing, and Exit while shown.
start_hidden
tray_menu Down Down Down Return
about=$(wait_for_window Quillstead)
in_taskbar "$about" || fail "the About box has no taskbar button"
window_geometry "$about"
[ "${WIDTH}x$HEIGHT" = 298x207 ] || fail "the About box is ${WIDTH}x$HEIGHT"
click_control sbOK 1 "$about"
wait_until 5 not is_mapped "$about" || fail "OK did not close the About box"
is_mapped "$MAIN" && fail "closing the About box showed the main window"
tray_menu Down Down Return
events=$(wait_for_window "Quillstead event list")
in_taskbar "$events" || fail "the notification window has no taskbar button"
click_control sbClearMsg 1 "$events"
wait_until 5 not is_mapped "$events" || fail "Clear did not close the notification window"
is_mapped "$MAIN" && fail "closing the notification window showed the main window"

tray_menu Down Return
wait_until 5 is_mapped "$MAIN" || fail "Restore did not show the main window"
in_taskbar "$MAIN" || fail "the restored main window has no taskbar button"
before=$(xwininfo -id "$MAIN" | grep -E 'Absolute|Width|Height')
click_tray_icon 1 2
tray_menu Down Return
sleep 0.3 # time for a map that must not come
history_is "$MAIN" 'map unmap map' || fail "restoring a shown window: $(map_history "$MAIN")"
[ "$(xwininfo -id "$MAIN" | grep -E 'Absolute|Width|Height')" = "$before" ] ||
    fail "restoring a shown window moved it"
tray_menu Up Return
wait_for_exit 5

# Run 2: a double click restores, Hide in the main menu hides again, and Exit from the tray menu
# ends the tool while hidden.
start_hidden
click_tray_icon 1 2
wait_until 5 is_mapped "$MAIN" || fail "a double click did not restore the main window"
menu_bar "$MAIN" Right Return
wait_until 5 not is_mapped "$MAIN" || fail "Hide did not hide the main window"
kill -0 "$APP_PID" || fail "hiding ended the tool"
tray_menu Up Return
wait_for_exit 5
echo "PASS"
