#!/usr/bin/env bash
# Without a notification area the tool starts and keeps its main window within reach: "Autotray"
# and "Hide" leave it shown, and it says so once on standard error. A tray that appears later
# gets the icon, and from then on Hide hides.
source "$(dirname "$0")/lib.sh"

start_xvfb
printf '[Quillstead]\nAutoTray=1\n' >"$XDG_CONFIG_HOME/Quillstead.ini"
start_app
main=$(wait_for_window Quillstead)
wait_until 10 file_has 'no notification area' "$WORK/app.log" ||
    fail "Autotray without a notification area said nothing"
sleep 0.5
is_mapped "$main" || fail "Autotray hid the main window with no tray to restore it from"
menu_bar "$main" Right Return
sleep 0.5
is_mapped "$main" || fail "Hide hid the main window with no tray to restore it from"
[ "$(grep -c 'no notification area' "$WORK/app.log")" = 1 ] || fail "the warning came more than once"

start_tray_host
wait_for_tray_icon >/dev/null
menu_bar "$main" Right Return
wait_until 5 not is_mapped "$main" || fail "Hide did not hide once a tray had appeared"
click_tray_icon 1 2
wait_until 5 is_mapped "$main" || fail "a double click did not restore the main window"
tray_menu Up Return
wait_for_exit 5
echo "PASS"
