#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# On a desktop whose tray speaks D-Bus (StatusNotifierItem): with "Autotray" the icon registers
# and the main window hides; one click does nothing, two quick clicks restore; when the tray
# goes away (its panel crashes, or its host leaves the watcher) a hidden main window comes back,
# the icon registers again with the tray that returns, and the window stays until the user
# hides it.
source "$(dirname "$0")/lib.sh"

start_xvfb
start_session_bus
start_sni_host
watch_maps
printf '[Quillstead]\nAutoTray=1\n' >"$XDG_CONFIG_HOME/Quillstead.ini"

has_item() {
    [ -n "$(sni_item)" ]
}

start_app
wait_until 10 has_item || fail "the icon did not register with the D-Bus tray"
wait_until 10 any_window_mapped || fail "the main window never showed"
MAIN=$(mapped_windows | sed -n 1p)
wait_until 10 history_is "$MAIN" 'map unmap' ||
    fail "Autotray did not hide the main window: $(map_history "$MAIN")"
item=$(sni_item)

# A single click leaves it hidden (a pause longer than any double-click interval), two restore.
sni_click "$item"
sleep 1
is_mapped "$MAIN" && fail "a single click restored the main window"
sni_click "$item" 2
wait_until 5 is_mapped "$MAIN" || fail "two quick clicks did not restore the main window"

menu_bar "$MAIN" Right Return
wait_until 5 not is_mapped "$MAIN" || fail "Hide did not hide the main window"
kill_sni_host
wait_until 10 is_mapped "$MAIN" || fail "the main window stayed hidden when the tray went away"

start_sni_host
wait_until 10 has_item || fail "the icon did not register again with the returning tray"
[ "$(sni_item)" = "$item" ] || fail "the icon came back as $(sni_item), not $item: $(cat "$WORK/sni.log")"
# The window stays shown: give a wrong hide the time it would take.
sleep 1
is_mapped "$MAIN" || fail "the returning tray hid the main window"
menu_bar "$MAIN" Right Return
wait_until 5 not is_mapped "$MAIN" || fail "Hide did not hide the main window once the tray was back"

# The host alone leaves and returns while the watcher stays.
kill -USR1 "$SNI_HOST_PID"
wait_until 10 is_mapped "$MAIN" || fail "the main window stayed hidden when the host went away"
kill -USR2 "$SNI_HOST_PID"
wait_until 10 file_has '^host back' "$WORK/sni.log" || fail "the host did not come back"
sleep 1
is_mapped "$MAIN" || fail "the returning host hid the main window"
menu_bar "$MAIN" Right Return
wait_until 5 not is_mapped "$MAIN" || fail "Hide did not hide the main window once the host was back"
sni_click "$item" 2
wait_until 5 is_mapped "$MAIN" || fail "two quick clicks did not restore the main window"
file_has 'no notification area' "$WORK/app.log" && fail "the tool said it had no notification area"
xdotool windowfocus --sync "$MAIN" key ctrl+q
wait_for_exit 5
echo "PASS"
