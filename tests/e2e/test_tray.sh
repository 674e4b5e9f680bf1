#!/usr/bin/env bash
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
    wait_until '[ -n "$(mapped_windows)" ]' 10 || fail "the main window never showed"
    MAIN=$(mapped_windows | head -n 1)
    wait_until "[ \"\$(map_history $MAIN)\" = 'map unmap' ]" 10 ||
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
eval "$(xdotool getwindowgeometry --shell "$about")"
[ "${WIDTH}x$HEIGHT" = 298x207 ] || fail "the About box is ${WIDTH}x$HEIGHT"
xdotool mousemove --window "$about" 157 188 click 1
wait_until "! is_mapped $about" 5 || fail "OK did not close the About box"
is_mapped "$MAIN" && fail "closing the About box showed the main window"
tray_menu Down Down Return
events=$(wait_for_window "Quillstead event list")
in_taskbar "$events" || fail "the notification window has no taskbar button"
xdotool mousemove --window "$events" 30 14 click 1
wait_until "! is_mapped $events" 5 || fail "Clear did not close the notification window"
is_mapped "$MAIN" && fail "closing the notification window showed the main window"

tray_menu Down Return
wait_until "is_mapped $MAIN" 5 || fail "Restore did not show the main window"
in_taskbar "$MAIN" || fail "the restored main window has no taskbar button"
before=$(xwininfo -id "$MAIN" | grep -E 'Absolute|Width|Height')
click_tray_icon 1 2
tray_menu Down Return
sleep 0.3
[ "$(map_history "$MAIN")" = 'map unmap map' ] || fail "restoring a shown window: $(map_history "$MAIN")"
[ "$(xwininfo -id "$MAIN" | grep -E 'Absolute|Width|Height')" = "$before" ] ||
    fail "restoring a shown window moved it"
tray_menu Up Return
wait_for_exit 5

# Run 2: a double click restores, Hide in the main menu hides again, and Exit from the tray menu
# ends the tool while hidden.
start_hidden
click_tray_icon 1 2
wait_until "is_mapped $MAIN" 5 || fail "a double click did not restore the main window"
menu_bar "$MAIN" Right Return
wait_until "! is_mapped $MAIN" 5 || fail "Hide did not hide the main window"
kill -0 "$APP_PID" || fail "hiding ended the tool"
tray_menu Up Return
wait_for_exit 5
echo "PASS"
