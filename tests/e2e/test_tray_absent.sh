#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# Without a notification area the tool starts and keeps its main window within reach: "Hide"
# leaves it shown and says why in a box; "Autotray" waits for an area (half a minute, here five
# seconds), then says once on standard error that there is none. A tray that appears later gets the icon, the window
# stays shown, and from then on Hide hides.
source "$(dirname "$0")/lib.sh"

start_xvfb
printf '[Quillstead]\nAutoTray=1\n' >"$XDG_CONFIG_HOME/Quillstead.ini"
QUILLSTEAD_AUTOTRAY_PATIENCE=5 start_app
main=$(wait_for_main_window)
menu_bar "$main" Right Return
wait_until 5 windows_titled exactly 2 Quillstead || fail "Hide without a tray showed no box"
box=$(xdotool search --onlyvisible --name '^Quillstead$' | grep -vx "$main" | sed -n 1p)
[ -n "$box" ] || fail "the box has no window of its own"
xdotool windowfocus --sync "$box" key Return
wait_until 5 windows_titled exactly 1 Quillstead || fail "the box did not close"
is_mapped "$main" || fail "Hide hid the main window with no tray to restore it from"

wait_until 40 file_has 'no notification area' "$WORK/app.log" ||
    fail "Autotray without a notification area said nothing"
is_mapped "$main" || fail "Autotray hid the main window with no tray to restore it from"
[ "$(grep -c 'no notification area' "$WORK/app.log")" = 1 ] || fail "the warning came more than once"

start_tray_host
wait_for_tray_icon >/dev/null
sleep 1
is_mapped "$main" || fail "a tray that came after the wait hid the main window"
menu_bar "$main" Right Return
wait_until 5 not is_mapped "$main" || fail "Hide did not hide once a tray had appeared"
click_tray_icon 1 2
wait_until 5 is_mapped "$main" || fail "a double click did not restore the main window"
tray_menu Up Return
wait_for_exit 5
echo "PASS"
