#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# Ten events checking a folder of 10,000 entries at every tick, for SOAK_SECONDS (90 by default;
# the benchmark runs it longer): the tool's memory and its open descriptors must not grow.
source "$(dirname "$0")/lib.sh"

seconds=${SOAK_SECONDS:-90}
folder=$WORK/big
mkdir -p "$folder"
(cd "$folder" && seq -f 'entry%05g.dat' 1 10000 | xargs touch)

# Period 0 runs at every tick only beside a positive period: slot 9 keeps the ticks coming.
# Absence checks of a name that is not there fire and log at every check; existence checks of a
# missing name walk every entry and stay quiet.
{
    for slot in 0 1 2 3 4; do
        echo "$slot|Absent $slot|1|$folder/missing$slot.*|1||0|0|1|"
    done
    for slot in 5 6 7 8; do
        echo "$slot|Present $slot|1|$folder/MISSING$slot.DAT|0||0|0|1|"
    done
    echo "9|Keeper|1|$folder/entry1000?.dat|0||1|0|1|"
} | write_settings "$WORK/events.log"

start_xvfb
start_tray_host
start_app
wait_for_window Quillstead 20 >/dev/null

rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$APP_PID/status"; }
# The watched folder is open only while a check walks it, the event log only while a firing
# writes it; a sample may fall inside either.
fds() { find "/proc/$APP_PID/fd" -mindepth 1 -printf '%l\n' | grep -cvxF -e "$folder" -e "$WORK/events.log"; }

# Qt paints the tray's pictures at start with the help of pooled threads, which end after half a
# minute without work, each taking its descriptors along: the soak counts from when they are gone.
no_pooled_threads() { ! grep -qx 'Thread (pooled)' /proc/"$APP_PID"/task/*/comm; }
wait_until 60 no_pooled_threads || fail "Qt's pooled threads did not end"
sleep 15
base_rss=$(rss)
base_fds=$(fds)
base_lines=$(wc -l <"$WORK/events.log")
end=$((SECONDS + seconds))
max_rss=$base_rss
while [ $SECONDS -lt $end ]; do
    sleep 5
    kill -0 "$APP_PID" || fail "the tool ended during the soak"
    now=$(rss)
    [ "$now" -le "$max_rss" ] || max_rss=$now
    [ "$(fds)" -eq "$base_fds" ] || fail "open descriptors went from $base_fds to $(fds)"
done
lines=$(($(wc -l <"$WORK/events.log") - base_lines))
echo "soak: ${seconds}s, $lines log lines, RSS ${base_rss} kB -> $(rss) kB (max ${max_rss} kB), $base_fds descriptors"
[ "$lines" -ge $((seconds * 5)) ] || fail "only $lines log lines in ${seconds}s: the events did not run at every tick"
growth=$((max_rss - base_rss))
[ "$growth" -lt 4096 ] || fail "memory grew by ${growth} kB"

xdotool windowfocus --sync "$(window_id Quillstead)" key --clearmodifiers ctrl+q
wait_for_exit 20
echo PASS
