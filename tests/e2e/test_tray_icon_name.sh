#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# The real LXQt panel, whose icon theme has a quillstead icon of its own (a red square here, to
# tell it from the tool's pictures): the panel draws that icon, at its own size, while the dish is
# still, and the lit dish while it blinks.
source "$(dirname "$0")/lib.sh"
command -v lxqt-panel >/dev/null || fail "lxqt-panel is missing (scripts/install-deps.sh installs it)"

start_xvfb
start_session_bus
mkdir -p "$XDG_CONFIG_HOME/lxqt" "$WORK/data/icons/hicolor/32x32/apps"
convert -size 32x32 xc:'#FF0000' "$WORK/data/icons/hicolor/32x32/apps/quillstead.png"
printf 'panels=panel1\n[panel1]\nplugins=statusnotifier\nposition=Top\n[statusnotifier]\ntype=statusnotifier\n' \
    >"$XDG_CONFIG_HOME/lxqt/panel.conf"
# A check at every tick starts a blink whenever the one before has ended.
{
    echo "0|Keeper|1|$WORK/*.none|0||60|0|1|"
    echo "1|Blink|1|$WORK/*.none|0||0|0|1|"
} | write_settings "$WORK/events.log"

HOME=$WORK XDG_CACHE_HOME=$WORK/cache XDG_DATA_DIRS=$WORK/data:/usr/share \
    "${WITH_STORY[@]}" lxqt-panel >"$WORK/panel.log" 2>&1 &
pids+=($!)
start_app
MAIN=$(wait_for_main_window)
wait_until 20 tool_registered || fail "the icon did not register with the panel: $(cat "$WORK/panel.log")"
wait_until 10 dish_shows '#FF0000' || fail "the panel does not draw the themed icon"
wait_until 10 dish_shows '#FFFF00' || fail "the panel does not show the blinking"
wait_until 10 dish_shows '#FF0000' || fail "the themed icon did not come back after a blink"
xdotool windowfocus --sync "$MAIN" key --clearmodifiers ctrl+q
wait_for_exit 20
echo PASS
