#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# The real LXQt panel with a D-Bus notification area alone (its statusnotifier plugin), started
# three seconds after the tool, killed and started again. The icon registers each time and the
# panel shows the dish, blinking while checks run; with "Autotray" the window waits and hides once
# the panel is up; a double click on the panel's icon restores it; the lost panel brings a hidden
# window back; the panel draws the icon's menu, and its Exit ends the tool.
source "$(dirname "$0")/lib.sh"
command -v lxqt-panel >/dev/null || fail "lxqt-panel is missing (scripts/install-deps.sh installs it)"

start_xvfb
start_session_bus
mkdir -p "$XDG_CONFIG_HOME/lxqt"
printf 'panels=panel1\n[panel1]\nplugins=statusnotifier\nposition=Top\n[statusnotifier]\ntype=statusnotifier\n' \
    >"$XDG_CONFIG_HOME/lxqt/panel.conf"
# A check at every tick keeps the icon blinking.
{
    echo "0|Keeper|1|$WORK/*.none|0||60|0|1|"
    echo "1|Blink|1|$WORK/*.none|0||0|0|1|"
} | write_settings "$WORK/events.log" 1

# Starts the panel; sets PANEL_PID.
start_panel() {
    HOME=$WORK XDG_CACHE_HOME=$WORK/cache "${WITH_STORY[@]}" lxqt-panel >"$WORK/panel.log" 2>&1 &
    PANEL_PID=$!
    pids+=("$PANEL_PID")
}

# Whether the panel has a pop-up menu open.
panel_menu_open() {
    local w
    for w in $(xdotool search --onlyvisible --class lxqt-panel 2>/dev/null); do
        grep -q 'Override Redirect State: yes' <<<"$(xwininfo -id "$w")" && return 0
    done
    return 1
}

start_app
MAIN=$(wait_for_main_window)
# The panel comes after the autostart programs, long after the start-up pass.
sleep 3
is_mapped "$MAIN" || fail "Autotray hid the main window with no panel to restore it from"
start_panel
wait_until 20 tool_registered || fail "the icon did not register with the late panel: $(cat "$WORK/panel.log")"
wait_until 10 not is_mapped "$MAIN" || fail "Autotray did not hide once the panel came up"
wait_until 10 dish_shows '#C0C0C0' || fail "the panel shows no dish"
wait_until 10 dish_shows '#FFFF00' || fail "the panel's dish does not blink"

click_dish 1 2
wait_until 5 is_mapped "$MAIN" || fail "a double click on the panel's icon did not restore the main window"
menu_bar "$MAIN" Right Return
wait_until 5 not is_mapped "$MAIN" || fail "Hide did not hide the main window"

kill -KILL "$PANEL_PID"
wait "$PANEL_PID" 2>/dev/null || true
wait_until 10 is_mapped "$MAIN" || fail "the main window stayed hidden when the panel died"
start_panel
wait_until 20 tool_registered || fail "the icon did not register with the restarted panel"
wait_until 10 dish_shows || fail "the restarted panel shows no dish"
is_mapped "$MAIN" || fail "the restarted panel hid the main window"
menu_bar "$MAIN" Right Return
wait_until 5 not is_mapped "$MAIN" || fail "Hide did not hide once the panel was back"

# The panel's own menu, drawn from the icon's: Exit is its last item.
click_dish 3
wait_until 5 panel_menu_open || fail "the panel did not open the icon's menu"
xdotool key Up Return
expect_status_0 "$APP_PID"
echo "PASS"
