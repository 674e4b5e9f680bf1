#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# The log folder disappears while events run: the failing write shows one error box, however
# often it fails again while the box is open; the firing stops short of its command; checks go on
# behind the box, and once the folder is back the firings complete while it is still open. A
# settings file of random bytes still starts the tool.
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/logs" "$WORK/out" "$WORK/export"
write_settings "$WORK/logs/events.log" <<EVENTS
0|Export missing|1|$WORK/export/daily.dat|1|/usr/bin/touch $WORK/out/ran|0|0|1|
1|Keeper|1|$WORK/never|0||60|0|1|
EVENTS
# Each check of the first event lists the folder it watches.
"${WITH_STORY[@]}" inotifywait -q -m -e open --format '%e' "$WORK/export" >"$WORK/checks" 2>/dev/null &
pids+=($!)
checks() { wc -l <"$WORK/checks"; }
checked_since() { [ "$(checks)" -ge "$1" ]; }

start_xvfb
start_app
wait_for_window Quillstead 20 >/dev/null
wait_until 10 test -s "$WORK/logs/events.log" || fail "the event did not log"
grep -q ",Export missing,Not found daily.dat" "$WORK/logs/events.log" || fail "bad log line"

rm -rf "$WORK/logs" "$WORK/out"
mkdir "$WORK/out"
wait_until 10 windows_titled at-least 2 Quillstead || fail "no error box for the missing folder"
seen=$(checks)
wait_until 20 checked_since $((seen + 5)) || fail "no check ran while the error box was open"
windows_titled exactly 2 Quillstead || fail "a failure that repeated opened a second error box"
[ ! -e "$WORK/out/ran" ] || fail "the command ran although the log write failed"

mkdir "$WORK/logs"
went_on() {
    [ -s "$WORK/logs/events.log" ] && [ -e "$WORK/out/ran" ]
}
wait_until 10 went_on || fail "the firings did not go on behind the open error box"
windows_titled exactly 2 Quillstead || fail "the error box did not stay open"
box=$(xdotool search --onlyvisible --name '^Quillstead$' | tail -n 1)
xdotool windowfocus --sync "$box" key --clearmodifiers Return
wait_until 10 windows_titled exactly 1 Quillstead || fail "the error box did not close"
kill -0 "$APP_PID" || fail "the tool ended"
xdotool windowfocus --sync "$(window_id Quillstead)" key --clearmodifiers ctrl+q
wait_for_exit 20

# Random bytes as the settings file: the tool starts, shows its window and ends normally.
head -c 4096 /dev/urandom >"$XDG_CONFIG_HOME/Quillstead.ini"
start_app
main=$(wait_for_window Quillstead 20)
# A damaged section may be reported in a box; close it and quit.
sleep 1
while [ "$(window_count Quillstead)" -gt 1 ]; do
    shown=$(window_count Quillstead)
    xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^Quillstead$' | tail -n 1)" \
        key --clearmodifiers Return || true
    wait_until 5 not windows_titled exactly "$shown" Quillstead || true
done
xdotool windowfocus --sync "$main" key --clearmodifiers ctrl+q
wait_for_exit 20
status=0
wait "$APP_PID" || status=$?
[ "$status" -eq 0 ] || fail "the tool ended with status $status on a random settings file"
echo PASS
