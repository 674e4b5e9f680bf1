#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# A panel that starts late or dies, with an XEmbed tray: "Autotray" waits for a notification
# area that comes up after the tool and hides then; a hidden main window comes back when the
# panel dies, stays shown when a panel returns, and hides again on Hide; unticking "Autotray"
# during the wait keeps the window shown.
source "$(dirname "$0")/lib.sh"

start_xvfb
watch_maps
printf '[Quillstead]\nAutoTray=1\n' >"$XDG_CONFIG_HOME/Quillstead.ini"

# Starts the tool with no tray; sets MAIN once its start-up pass has had the time to run.
start_without_tray() {
    : >"$WORK/maps.log"
    start_app
    MAIN=$(wait_for_main_window)
    # The pass runs half a second after the window is built; the panel comes later.
    sleep 1.5
    is_mapped "$MAIN" || fail "Autotray hid the main window with no tray to restore it from"
}

# Run 1: the late panel, its crash and its return.
start_without_tray
start_tray_host
wait_for_tray_icon >/dev/null
wait_until 5 not is_mapped "$MAIN" || fail "Autotray did not hide once the panel came up"
kill_tray_host
wait_until 5 is_mapped "$MAIN" || fail "the main window stayed hidden when the panel died"

start_tray_host
wait_for_tray_icon >/dev/null
# The window stays shown: give a wrong hide the time it would take.
sleep 1
is_mapped "$MAIN" || fail "the returning panel hid the main window"
menu_bar "$MAIN" Right Return
wait_until 5 not is_mapped "$MAIN" || fail "Hide did not hide once the panel was back"
[ "$(map_history "$(printf '0x%x' "$MAIN")")" = 'map unmap map unmap' ] ||
    fail "the main window went $(map_history "$(printf '0x%x' "$MAIN")")"
file_has 'no notification area' "$WORK/app.log" && fail "the tool said it had no notification area"
tray_menu Up Return
wait_for_exit 5
kill_tray_host

# Run 2: Autotray unticked during the wait.
start_without_tray
click_control cbAutoTray
wait_until 5 file_has '^AutoTray=0' "$XDG_CONFIG_HOME/Quillstead.ini" || fail "unticking was not saved"
start_tray_host
wait_for_tray_icon >/dev/null
sleep 1
is_mapped "$MAIN" || fail "Autotray hid the main window after it was unticked"
tray_menu Up Return
wait_for_exit 5
echo "PASS"
