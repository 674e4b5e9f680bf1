#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# The tool starts under its title, ends on Ctrl+Q and writes nothing at exit: no settings file
# appears on a first start, and an existing one stays byte for byte as it was.
source "$(dirname "$0")/lib.sh"

settings=$XDG_CONFIG_HOME/Quillstead.ini

start_and_quit() {
    start_app
    local window
    window=$(wait_for_window Quillstead 20)
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers ctrl+q
    wait_for_exit 20
    local status=0
    wait "$APP_PID" || status=$?
    [ "$status" -eq 0 ] || fail "the tool ended with status $status"
}

start_xvfb

start_and_quit
[ -z "$(ls -A "$XDG_CONFIG_HOME")" ] || fail "a first start wrote $(ls -A "$XDG_CONFIG_HOME")"

printf '[Quillstead]\nLogFileName=%s\nAutoTray=0\n[Event0]\nCount=10\nItem0=Orders\nItem1=0\nItem2=%s\nItem3=0\nItem4=\nItem5=5\nItem6=0\nItem7=1\nItem8=\nItem9=14:05:09\n' \
    "$WORK/watch.log" "$WORK/in/*.csv" >"$settings"
for slot in 1 2 3 4 5 6 7 8 9; do printf '[Event%d]\nCount=0\n' "$slot" >>"$settings"; done
cp "$settings" "$WORK/before.ini"

start_and_quit
cmp -s "$settings" "$WORK/before.ini" || fail "the settings file changed at exit"
echo "PASS"
