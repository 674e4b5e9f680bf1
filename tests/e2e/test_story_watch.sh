#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# A user's first watch: two events start by themselves; the one-shot event finds its files, logs a
# line for each, runs its command, beeps and opens the notification window; the user clears the
# window and quits with Ctrl+Q, and the settings file is left as it was.
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/in" "$WORK/out"
touch "$WORK/in/a.txt" "$WORK/in/b.txt" "$WORK/in/c.csv"
# Period 0 is checked at every tick while another armed event has a positive period.
write_settings "$WORK/events.log" <<EVENTS
0|Incoming, text|1|$WORK/in/*.TXT|0|/usr/bin/touch "$WORK/out/command ran"|0|1|0|
3|Keeper|1|$WORK/in/never-there|0||60|0|1|
EVENTS
cp "$XDG_CONFIG_HOME/Quillstead.ini" "$WORK/before.ini"

start_xvfb
start_app
wait_for_window Quillstead 20 >/dev/null
notification=$(wait_for_window "Quillstead event list" 20)

[ -e "$WORK/out/command ran" ] || fail "the command did not run"
mapfile -t log <"$WORK/events.log"
[ ${#log[@]} -eq 2 ] || fail "expected two log lines, got: ${log[*]}"
for i in 0 1; do
    line=${log[$i]%$'\r'}
    [ "${log[$i]}" != "$line" ] || fail "log line without CR LF: ${log[$i]}"
    IFS=, read -r date time name1 name2 entry <<<"$line"
    [ -n "$date" ] && [[ $time =~ ^[0-9]{2}:[0-9]{2}:[0-9]{2}$ ]] || fail "bad stamp: $line"
    [ "$name1,$name2" = "Incoming, text" ] || fail "bad event name: $line"
    found+=("$entry")
done
[ "$(printf '%s\n' "${found[@]}" | sort | tr '\n' ' ')" = "a.txt b.txt " ] ||
    fail "logged entries: ${found[*]}"

# Clear (Alt+C) empties the list and closes the window; the one-shot event does not come back.
xdotool windowfocus --sync "$notification" key --clearmodifiers alt+c
wait_until 10 windows_titled exactly 0 'Quillstead event list' ||
    fail "the notification window stayed open after Clear"
sleep 2
[ "$(wc -l <"$WORK/events.log")" -eq 2 ] || fail "the one-shot event fired again"

main=$(window_id Quillstead)
xdotool windowfocus --sync "$main" key --clearmodifiers ctrl+q
wait_for_exit 20
cmp -s "$XDG_CONFIG_HOME/Quillstead.ini" "$WORK/before.ini" || fail "the settings file changed"
echo PASS
