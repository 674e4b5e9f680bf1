#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# A kill (SIGTERM), a logout (SIGHUP) or Ctrl+C in a terminal (SIGINT) while a check hangs in a
# share that never answers: the windows and the tray icon go at once, and the single-instance
# lock and socket with them, so a new start made while the old process is still held in the
# kernel comes up as the first one would. The same signal ends the new one as well; once the
# share's server dies, both end with status 0.
source "$(dirname "$0")/lib.sh"
need_fuse

# Period 0 is checked at every tick while another armed event has a positive period.
write_settings "$WORK/events.log" <<EVENTS
0|Hung share|1|$SHARE/*.txt|0||0|0|1|
3|Keeper|1|$WORK/never-there|0||60|0|1|
EVENTS

start_xvfb
start_tray_host

# The single-instance files in the runtime folder.
runtime_files() {
    local file
    for file in "$XDG_RUNTIME_DIR"/quillstead-*.lock "$XDG_RUNTIME_DIR"/quillstead-*.socket; do
        if [ -e "$file" ]; then basename "$file"; fi
    done
}

has_lock_and_socket() {
    local files
    files=$(runtime_files)
    grep -q '\.lock$' <<<"$files" && grep -q '\.socket$' <<<"$files"
}

# Starts the tool and waits until it runs as the only one, its check hung on the share.
start_hung() {
    start_app
    wait_until 20 has_window Quillstead || fail "no main window came: $(cat "$WORK/app.log")"
    wait_for_tray_icon 20 >/dev/null
    wait_until 20 has_lock_and_socket ||
        fail "no lock and socket in the runtime folder: $(ls -A "$XDG_RUNTIME_DIR")"
    wait_until 20 waits_on_share "$APP_PID" || fail "the check did not list the share"
    kill -0 "$APP_PID" || fail "the tool ended during the hung listing"
}

# Sends the signal $1 to the tool and waits until its windows, its tray icon and its runtime
# files have gone.
end_with() {
    kill -s "$1" "$APP_PID"
    wait_until 5 tool_gone || fail "SIG$1: the window or the tray icon stayed"
    [ -z "$(runtime_files)" ] ||
        fail "SIG$1: left in the runtime folder: $(runtime_files | tr '\n' ' ')"
}

for signal in TERM HUP INT; do
    serve_share --entries 10 --hang
    start_hung
    # Once the server has the request, the process cannot leave the kernel before it answers.
    wait_until 20 file_has '^readdir /$' "$WORK/hangs" || fail "the share did not get the listing"
    end_with "$signal"
    old=$APP_PID
    # Held by the share, the old process still exists: the new start must not take it for a
    # running tool.
    waits_on_share "$old" || fail "SIG$signal: the old process was not held by the share"
    mv "$WORK/app.log" "$WORK/old-app.log"
    start_hung
    end_with "$signal"
    drop_share
    expect_status_0 "$old" "$WORK/old-app.log"
    expect_status_0 "$APP_PID"
done
echo "PASS"
