#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# A D-Bus tray that comes up after the tool, as a panel started after the autostart programs
# does, and that dies and comes back: with "Autotray" the window waits, the icon registers once
# the tray is there and the window hides; two clicks restore it, the lost tray brings a hidden
# window back, the returning tray gets the icon again, and Exit in the icon's menu ends the tool.
source "$(dirname "$0")/lib.sh"

start_xvfb
start_session_bus
printf '[Quillstead]\nAutoTray=1\n' >"$XDG_CONFIG_HOME/Quillstead.ini"

has_item() {
    [ -n "$(sni_item)" ]
}

start_app
MAIN=$(wait_for_main_window)
# The panel comes five seconds after the tool, long after the start-up pass.
sleep 5
is_mapped "$MAIN" || fail "Autotray hid the main window with no tray to restore it from"
start_sni_host
wait_until 10 has_item || fail "the icon did not register with the late D-Bus tray"
item=$(sni_item)
wait_until 10 not is_mapped "$MAIN" || fail "Autotray did not hide once the D-Bus tray came up"

sni_click "$item" 2
wait_until 5 is_mapped "$MAIN" || fail "two quick clicks did not restore the main window"
menu_bar "$MAIN" Right Return
wait_until 5 not is_mapped "$MAIN" || fail "Hide did not hide the main window"

kill_sni_host
wait_until 10 is_mapped "$MAIN" || fail "the main window stayed hidden when the tray died"
start_sni_host
wait_until 10 has_item || fail "the icon did not register again with the returning tray"
[ "$(sni_item)" = "$item" ] || fail "the icon came back as $(sni_item), not $item"
menu_bar "$MAIN" Right Return
wait_until 5 not is_mapped "$MAIN" || fail "Hide did not hide once the tray was back"

[ "$(sni_menu "$item" | tr '\n' '|')" = '_Restore|Event _list|-|_About|-|E_xit|' ] ||
    fail "the icon's menu is $(sni_menu "$item" | tr '\n' '|')"
sni_menu "$item" E_xit
expect_status_0 "$APP_PID"
file_has 'no notification area' "$WORK/app.log" && fail "the tool said it had no notification area"
echo "PASS"
