#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# A firing whose sound, command or event log lies on a share that stopped answering after it was
# mounted: the step hangs in the share, yet the main window answers the desktop's pings as
# promptly as ever, and Ctrl+Q takes the window and the tray icon away at once. The tool ends with
# status 0 once the share gives up (here: its server is killed).
source "$(dirname "$0")/lib.sh"
need_fuse

# The event fires at its first check: the folder has a file that matches.
mkdir -p "$WORK/local"
touch "$WORK/local/here.txt"

start_xvfb
start_tray_host

for step in sound command log; do
    log=$WORK/events.log action='' play=''
    case $step in
    sound) play=$SHARE/beep.wav hung=/beep.wav ;;
    command) action=$SHARE/run.sh hung=/run.sh ;;
    log) log=$SHARE/events.log hung=/events.log ;;
    esac
    # Period 0 is checked at every tick while another armed event has a positive period.
    write_settings "$log" <<EVENTS
0|Arrival|1|$WORK/local/*.txt|0|$action|0|0|1|$play
3|Keeper|1|$WORK/never-there|0||60|0|1|
EVENTS
    serve_share --entries 0 --hang-entries
    start_app
    wait_for_main_window 20 >/dev/null
    wait_for_tray_icon 20 >/dev/null
    wait_until 20 file_has " $hung\$" "$WORK/hangs" ||
        fail "$step: the firing did not reach the share"
    kill -0 "$APP_PID" || fail "$step: the tool ended: $(cat "$WORK/app.log")"
    if [ "$step" = log ]; then
        # File > Event log: the viewer first asks whether the log is there, which hangs too.
        menu_bar "$MAIN_WINDOW" Down o
        wait_until 5 not has_popup_menu || fail "log: the File menu stayed open on Event log"
    fi

    # A frozen window answers no ping at all, so its worst shows the whole three seconds.
    ping_window "$MAIN_WINDOW" 3
    echo "$step: $ANSWERED pings answered in 3 s, the slowest after $WORST ms"
    [ "$ANSWERED" -gt 0 ] && [ "$WORST" -le 1000 ] ||
        fail "$step: while it hung the window answered $ANSWERED pings, the slowest after $WORST ms"

    xdotool windowfocus --sync "$MAIN_WINDOW" key --clearmodifiers ctrl+q
    wait_until 5 tool_gone || fail "$step: the window or the tray icon stayed after Ctrl+Q"
    drop_share
    expect_status_0 "$APP_PID"
done
echo "PASS"
