#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# One tool per settings file, under a real window manager with a notification area. A second
# start brings the hidden main window back, shown and active, ends the launcher's start-up
# feedback, exits 0 and touches no file, also when it reaches the settings through a link; a
# tool too busy to answer makes the second start say so in one line and exit 1 within about 5 s;
# a killed tool's lock does not block the next start. The tool that holds the lock removes what a
# killed Save left beside the settings file; one that can make no lock says so and runs all the
# same, leaving such files alone.
source "$(dirname "$0")/lib.sh"

start_xvfb
start_openbox
start_tray_host
watch_maps
printf '0|Orders|0|%s|0||5|0|1|\n' "$WORK/in/*.csv" | write_settings "$WORK/events.log"
settings=$XDG_CONFIG_HOME/Quillstead.ini
cp "$settings" "$WORK/before.ini"
# A Save killed before its rename leaves a copy of this name; an editor's swap file stays.
leftover=$XDG_CONFIG_HOME/.Quillstead.ini.saving-0badf00d
cp "$settings" "$leftover"
cp "$settings" "$XDG_CONFIG_HOME/.Quillstead.ini.swp"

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
[ ! -e "$leftover" ] || fail "the killed Save's copy was left"
[ -e "$XDG_CONFIG_HOME/.Quillstead.ini.swp" ] || fail "the swap file was removed"
# Stands for a Save of the running tool under way: no later start may take it for a leftover.
cp "$settings" "$leftover"
menu_bar "$main" Right Return
wait_until 5 not is_mapped "$main" || fail "Hide did not hide the main window"
# Another program has the focus when the menu starts the tool again.
"${WITH_STORY[@]}" xmessage -name other "another program" &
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

# The same settings file through a linked configuration folder is the same tool's.
menu_bar "$main" Right Return
wait_until 5 not is_mapped "$main" || fail "Hide did not hide the main window"
ln -s "$XDG_CONFIG_HOME" "$WORK/configlink"
second_start XDG_CONFIG_HOME="$WORK/configlink"
[ "$STATUS" -eq 0 ] || fail "the start through the link ended with status $STATUS: $ERR"
[ -z "$ERR" ] || fail "the start through the link wrote: $ERR"
wait_until 5 is_mapped "$main" || fail "the start through the link did not show the main window"
[ "$(window_count Quillstead)" -eq 1 ] || fail "$(window_count Quillstead) main windows are shown"
[ "$(snapshot)" = "$before" ] || fail "the start through the link touched files: $(diff <(echo "$before") <(snapshot))"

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

# No private folder for the lock: no runtime folder, and a cache home that cannot be made. Qt's
# own start warns of the missing runtime folder and makes one in TMPDIR; the tool's line is its
# only other one.
mkdir -p "$WORK/tmp"
cp "$settings" "$leftover"
(cd "$WORK" && exec "${WITH_STORY[@]}" env -u XDG_RUNTIME_DIR TMPDIR="$WORK/tmp" \
    XDG_CACHE_HOME="$WORK/before.ini/cache" "$QUILLSTEAD") >"$WORK/app.log" 2>"$WORK/nolock.err" &
APP_PID=$!
pids+=($APP_PID)
main=$(wait_for_window Quillstead 20)
own=$(grep -v '^QStandardPaths: ' "$WORK/nolock.err" || true)
[ "$(wc -l <<<"$own")" -eq 1 ] && grep -q '^quillstead: cannot make the lock' <<<"$own" ||
    fail "without a lock the tool wrote: $(cat "$WORK/nolock.err")"
[ -e "$leftover" ] || fail "a tool without the lock removed a copy that may be a Save under way"
xdotool windowfocus --sync "$main" key --clearmodifiers ctrl+q
wait_for_exit 10
echo "PASS"
