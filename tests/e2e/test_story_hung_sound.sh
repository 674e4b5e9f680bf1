#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# A firing's sound of 200 MiB on a share whose open and size answer but whose reads never do, for
# a repeating and for a one-shot event, ended each of the six ways: the read holds one worker
# thread and nothing else. Another event goes on logging at every tick, the same sound fired
# again waits behind the first read without a thread of its own in the share, the tray menu
# opens, and the window, the tray icon and the lock go at once; the tool ends with status 0 once
# the share's server dies.
source "$(dirname "$0")/lib.sh"
need_fuse

start_xvfb
start_tray_host
# The close box, as a window manager reports it.
start_openbox

# The log lines of event $1 so far.
lines_of() {
    grep -c ",$1," "$WORK/events.log" 2>/dev/null || true
}

lines_reach() {
    [ "$(lines_of "$1")" -ge "$2" ]
}

# The tool's threads that wait in the kernel on the share: for the server's answer, or for the
# page that a read in the server's hands will fill.
threads_in_share() {
    grep -cE '^(fuse_|request_wait_answer|folio_wait_bit_common)' /proc/"$APP_PID"/task/*/wchan \
        2>/dev/null | awk -F: '{ n += $NF } END { print n + 0 }'
}

for cycled in 1 0; do
    kind=repeating
    [ "$cycled" = 1 ] || kind=one-shot
    for way in ctrl-q close-box tray-exit TERM HUP INT; do
        name="$kind, $way"
        # The sound's event fires at its first check, on the settings file itself; Ticker fires at
        # every check. Period 0 is checked at every tick while another armed event has a positive
        # period.
        write_settings "$WORK/events.log" <<EVENTS
0|Sound|1|$XDG_CONFIG_HOME/*.ini|0||0|0|$cycled|$SHARE/big.wav
1|Ticker|1|$WORK/never-there|1||0|0|1|
3|Keeper|1|$WORK/never-there|0||60|0|1|
EVENTS
        rm -f "$WORK/events.log"
        serve_share --entries 0 --hang-read big.wav --hang-read-size $((200 << 20))
        start_app
        wait_for_main_window 20 >/dev/null
        wait_for_tray_icon 20 >/dev/null
        wait_until 20 file_has '^read /big.wav$' "$WORK/hangs" ||
            fail "$name: the firing did not read the sound: $(cat "$WORK/app.log")"

        # Ticks come 0.1 to 0.5 s apart: six checks take at most 3 s, more on a loaded machine.
        # A frozen tool logs none.
        before=$(lines_of Ticker)
        wait_until 10 lines_reach Ticker $((before + 6)) ||
            fail "$name: with the sound's read hung, Ticker logged $(($(lines_of Ticker) - before)) lines in 10 s"

        # The same sound again, with Space on the event's line: an uncheck drops the check that
        # waits for the read, and the next check fires anew. A one-shot event has unchecked
        # itself, so it is checked first.
        click_control lxEventList.0
        xdotool windowfocus --sync "$MAIN_WINDOW"
        [ "$cycled" = 1 ] || xdotool key space
        xdotool key space space
        wait_until 10 lines_reach Sound 2 || fail "$name: the sound's event did not fire again"
        wait_until 5 lines_reach Ticker $(($(lines_of Ticker) + 2)) ||
            fail "$name: Ticker stopped after the second firing of the sound"
        [ "$(threads_in_share)" -eq 1 ] ||
            fail "$name: $(threads_in_share) threads wait in the share, not the first read's alone"

        open_tray_menu
        if [ "$way" = tray-exit ]; then
            xdotool key Up Return
        else
            xdotool key Escape
            wait_until 5 not has_popup_menu || fail "$name: the tray menu did not close"
            case $way in
            ctrl-q) xdotool windowfocus --sync "$MAIN_WINDOW" key --clearmodifiers ctrl+q ;;
            close-box) xdotool windowfocus --sync "$MAIN_WINDOW" key --clearmodifiers alt+F4 ;;
            *) kill -s "$way" "$APP_PID" ;;
            esac
        fi
        wait_until 5 tool_gone || fail "$name: the window or the tray icon stayed"
        left=$(compgen -G "$XDG_RUNTIME_DIR/quillstead-*" || true)
        [ -z "$left" ] || fail "$name: left in the runtime folder: $left"
        drop_share
        expect_status_0 "$APP_PID"
        echo "$name: gone"
    done
done
echo "PASS"
