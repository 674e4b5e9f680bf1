#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# A share that never answers, as a hard-mounted share whose server is gone: the check hangs in
# its listing, yet an event on a local folder beside it is still checked at every tick, the
# tool's menus still open, and Exit, from Ctrl+Q, from the tray menu and from the window's close
# box in three runs, takes the window and the tray icon away at once. The kernel keeps the stuck
# thread until the share gives up (here: its server is killed); the tool then ends with status 0.
source "$(dirname "$0")/lib.sh"
need_fuse

# Period 0 is checked at every tick while another armed event has a positive period. The local
# absence event fires, and so writes a line, at each of its checks.
mkdir -p "$WORK/local"
write_settings "$WORK/events.log" <<EVENTS
0|Hung share|1|$SHARE/*.txt|0||0|0|1|
1|Local absence|1|$WORK/local/missing-*.txt|1||0|0|1|
3|Keeper|1|$WORK/never-there|0||60|0|1|
EVENTS

start_xvfb
start_tray_host

# Starts the tool and waits until its check hangs in the share's listing.
start_hung() {
    serve_share --entries 10 --hang
    start_app
    wait_for_main_window 20 >/dev/null
    wait_for_tray_icon 20 >/dev/null
    wait_until 20 file_has '^readdir /$' "$WORK/hangs" || fail "the check did not list the share"
    kill -0 "$APP_PID" || fail "the tool ended during the hung listing"
}

local_lines() {
    grep -c ',Local absence,Not found missing-\*\.txt' "$WORK/events.log" 2>/dev/null || true
}

# Whether the local event has logged at least $1 lines.
local_lines_reach() {
    [ "$(local_lines)" -ge "$1" ]
}

ended_cleanly() {
    wait_until 10 tool_gone || fail "the window or the tray icon stayed after Exit"
    drop_share
    expect_status_0 "$APP_PID"
}

start_hung
# Ticks come 0.1 to 0.5 s apart: ten checks take at most 5 s, twice that on a loaded machine. A
# local check that waits behind the hung one logs nothing more.
before=$(local_lines) began=$SECONDS
wait_until 10 local_lines_reach $((before + 10)) ||
    fail "with the share hung, the local event logged $(($(local_lines) - before)) lines in 10 s"
echo "ten checks of the local event in $((SECONDS - began)) s while the share hung"
# The menu bar still opens and closes while the search hangs.
menu_bar "$MAIN_WINDOW" Down
wait_until 5 has_popup_menu || fail "the File menu did not open during the hung search"
xdotool key Escape Escape
wait_until 5 not has_popup_menu || fail "the File menu did not close"
xdotool windowfocus --sync "$MAIN_WINDOW" key --clearmodifiers ctrl+q
ended_cleanly

start_hung
tray_menu Up Return
ended_cleanly

# The window's close box, as a window manager reports it: openbox closes the active window on
# Alt+F4.
start_openbox
start_hung
xdotool windowfocus --sync "$MAIN_WINDOW" key --clearmodifiers alt+F4
ended_cleanly
echo "PASS"
