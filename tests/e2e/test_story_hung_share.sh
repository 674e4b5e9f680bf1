#!/usr/bin/env bash
# A share that never answers, as a hard-mounted share whose server is gone: the check hangs in
# its listing, yet the tool's menus still open, and Exit, from Ctrl+Q in one run and from the
# tray menu in another, takes the window and the tray icon away at once. The kernel keeps the
# stuck thread until the share gives up (here: its server is killed); the tool then ends with
# status 0.
source "$(dirname "$0")/lib.sh"

[ -e /dev/fuse ] || { echo "SKIP: no /dev/fuse"; exit 77; }
share=$WORK/share
mkdir -p "$share"
server=

# Serves the share whose listing never comes; sets server.
serve_share() {
    /usr/bin/python3 "$(dirname "$0")/../slowfs.py" "$share" --entries 10 --hang \
        --count "$WORK/listings" >"$WORK/slowfs.log" 2>&1 &
    server=$!
    wait_until 20 file_has " $share " /proc/mounts ||
        fail "the share did not mount: $(cat "$WORK/slowfs.log")"
}

# A listing that hangs ends only when its server is killed; the mount goes before its folder.
drop_share() {
    [ -n "$server" ] && kill -9 "$server" 2>/dev/null || true
    [ -n "$server" ] && wait "$server" 2>/dev/null || true
    server=
    fusermount3 -u -z "$share" 2>/dev/null || true
}
trap 'drop_share; cleanup' EXIT

# Period 0 is checked at every tick while another armed event has a positive period.
write_settings "$WORK/events.log" <<EVENTS
0|Hung share|1|$share/*.txt|0||0|0|1|
3|Keeper|1|$WORK/never-there|0||60|0|1|
EVENTS

start_xvfb
start_tray_host

# Starts the tool and waits until its check hangs in the share's listing.
start_hung() {
    rm -f "$WORK/listings"
    serve_share
    start_app
    MAIN=$(wait_for_main_window 20)
    wait_for_tray_icon 20 >/dev/null
    wait_until 20 test -s "$WORK/listings" || fail "the check did not list the share"
    sleep 0.5
    kill -0 "$APP_PID" || fail "the tool ended during the hung listing"
}

# Whether neither the main window nor the tray icon is on the screen.
tool_gone() {
    ! has_window Quillstead && ! has_tray_icon
}

ended_cleanly() {
    wait_until 10 tool_gone || fail "the window or the tray icon stayed after Exit"
    drop_share
    wait_for_exit 10
    local status=0
    wait "$APP_PID" || status=$?
    [ "$status" -eq 0 ] || fail "the tool ended with status $status ($(cat "$WORK/app.log"))"
}

start_hung
# The menu bar still opens and closes while the search hangs.
menu_bar "$MAIN" Down
wait_until 5 has_popup_menu || fail "the File menu did not open during the hung search"
xdotool key Escape Escape
wait_until 5 not has_popup_menu || fail "the File menu did not close"
xdotool windowfocus --sync "$MAIN" key --clearmodifiers ctrl+q
ended_cleanly

start_hung
tray_menu Up Return
ended_cleanly
echo "PASS"
