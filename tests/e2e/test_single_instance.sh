#!/usr/bin/env bash
# One tool per settings file, under a real window manager with a notification area. A second
# start brings the hidden main window back, shown and active, ends the launcher's start-up
# feedback, exits 0 and touches no file; a tool too busy to answer makes the second start say
# so in one line and exit 1 within about 5 s; a killed tool's lock does not block the next start.
source "$(dirname "$0")/lib.sh"

start_xvfb
openbox >"$WORK/openbox.log" 2>&1 &
pids+=($!)
wm_running() {
    [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]]
}
wait_until 10 wm_running || fail "openbox did not start"
start_tray_host
watch_maps
printf '0|Orders|0|%s|0||5|0|1|\n' "$WORK/in/*.csv" | write_settings "$WORK/events.log"
settings=$XDG_CONFIG_HOME/Quillstead.ini
cp "$settings" "$WORK/before.ini"

# The X server's time now, as a launcher puts it into a startup id: a root property's change
# carries it, as watch_maps records it.
x_time() {
    xprop -root -f _QUILLSTEAD_TIME 8s -set _QUILLSTEAD_TIME now
    wait_until 5 file_has '\(_QUILLSTEAD_TIME\), time' "$WORK/maps.log" || fail "no property change seen"
    sed -n 's/.*(_QUILLSTEAD_TIME), time \([0-9]*\),.*/\1/p' "$WORK/maps.log" | sed -n 1p
}
active_window_is() {
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]
}
active_window_named() {
    [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$1" ]
}
# Whether the window $1 (a 0x... id) has sent the root window a start-up notification message.
sent_startup_message() {
    awk -v id="$1" '/synthetic YES, window/ { from = ($NF == id ","); next }
                    from && /_NET_STARTUP_INFO_BEGIN/ { found = 1 }
                    { from = 0 }
                    END { exit !found }' "$WORK/maps.log"
}

# Starts the tool a second time from an empty folder with an empty home, with the variables
# given; sets STATUS, ERR (its standard error) and SECONDS_TAKEN.
second_start() {
    mkdir -p "$WORK/second" "$WORK/home"
    local started=$SECONDS
    STATUS=0
    (cd "$WORK/second" && exec env HOME="$WORK/home" "$@" timeout 30 "$QUILLSTEAD") \
        >"$WORK/second.out" 2>"$WORK/second.err" || STATUS=$?
    ERR=$(cat "$WORK/second.err")
    SECONDS_TAKEN=$((SECONDS - started))
}

# Everything the second start could have touched: the settings, the runtime folder with the
# lock, its working folder and its home, each file with its time and size.
snapshot() {
    { find "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$WORK/second" "$WORK/home" "$WORK/events.log" \
        -printf '%p %T@ %s\n' 2>/dev/null || true; } | sort
}

start_app
main=$(wait_for_window Quillstead 20)
first_pid=$APP_PID
menu_bar "$main" Right Return
wait_until 5 not is_mapped "$main" || fail "Hide did not hide the main window"
# Another program has the focus when the menu starts the tool again.
xmessage -name other "another program" &
pids+=($!)
wait_until 10 active_window_named other || fail "xmessage got no focus"
mkdir -p "$WORK/second" "$WORK/home"
before=$(snapshot)

second_start DESKTOP_STARTUP_ID="menu-launch-42_TIME$(x_time)"
[ "$STATUS" -eq 0 ] || fail "the second start ended with status $STATUS: $ERR"
[ -z "$ERR" ] || fail "the second start wrote: $ERR"
wait_until 5 is_mapped "$main" || fail "the second start did not show the hidden main window"
wait_until 5 active_window_is "$main" ||
    fail "the main window is not active: $(xdotool getactivewindow getwindowname)"
[ "$(window_count Quillstead)" -eq 1 ] || fail "$(window_count Quillstead) main windows are shown"
[ "$(snapshot)" = "$before" ] || fail "the second start touched files: $(diff <(echo "$before") <(snapshot))"
# The running tool ended the launcher's feedback from its main window.
sent_startup_message "$(printf '0x%x' "$main")" || fail "no start-up notification message was sent"
kill -0 "$first_pid" || fail "the running tool ended"

# A tool inside a long check answers nobody: stopped, it stands for one.
kill -STOP "$first_pid"
second_start
kill -CONT "$first_pid"
[ "$STATUS" -eq 1 ] || fail "the second start to a busy tool ended with status $STATUS"
[ "$(wc -l <"$WORK/second.err")" -eq 1 ] && grep -q 'did not answer' <<<"$ERR" ||
    fail "the second start to a busy tool wrote: $ERR"
[ "$SECONDS_TAKEN" -ge 4 ] && [ "$SECONDS_TAKEN" -le 10 ] ||
    fail "the second start gave up after $SECONDS_TAKEN s"
[ "$(snapshot)" = "$before" ] || fail "the second start touched files: $(diff <(echo "$before") <(snapshot))"

# Killed, the tool leaves its lock; the next start is the running tool all the same.
kill -KILL "$first_pid"
wait_until 5 not kill -0 "$first_pid" || fail "the tool did not die"
[ -n "$(ls "$XDG_RUNTIME_DIR"/quillstead-*.lock)" ] || fail "the killed tool left no lock"
start_app
main=$(wait_for_window Quillstead 20)
second_start
[ "$STATUS" -eq 0 ] || fail "a start after the restarted tool ended with status $STATUS: $ERR"
xdotool windowfocus --sync "$main" key --clearmodifiers ctrl+q
wait_for_exit 10
cmp -s "$settings" "$WORK/before.ini" || fail "the settings file changed"
echo "PASS"
