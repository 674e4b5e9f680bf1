#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# Both kinds of notification area, one after the other: the icon starts in an XEmbed tray; a
# D-Bus tray that comes later takes it as an item and the XEmbed icon leaves; when the D-Bus tray
# dies the icon goes back to the XEmbed tray, and a hidden main window stays hidden, for an area
# is still there to restore it from, as a double click there then does.
source "$(dirname "$0")/lib.sh"

start_xvfb
start_session_bus
start_tray_host
start_app
MAIN=$(wait_for_main_window)
wait_for_tray_icon >/dev/null

start_sni_host
wait_until 10 tool_registered || fail "the icon did not register with the D-Bus tray"
wait_until 10 not has_tray_icon || fail "the XEmbed icon stayed beside the D-Bus item"
menu_bar "$MAIN" Right Return
wait_until 5 not is_mapped "$MAIN" || fail "Hide did not hide the main window"

kill_sni_host
wait_for_tray_icon >/dev/null
is_mapped "$MAIN" && fail "the main window came back although the XEmbed tray remained"
click_tray_icon 1 2
wait_until 5 is_mapped "$MAIN" || fail "a double click in the XEmbed tray did not restore the main window"
tray_menu Up Return
expect_status_0 "$APP_PID"
echo "PASS"
