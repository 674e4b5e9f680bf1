#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# The settings file at start-up, on a private Xvfb: how often the tool opens Quillstead.ini
# before its window is shown (strace), and the time from the start to the shown window with the
# file of ten events alone and inside 10 MB of another program's sections (launch_watch, median
# of several starts). Then ten events with a hand-edited name of 10 MB and of 30 MB in slot 0,
# beside the same events alone: the peak resident memory once the first check has written the
# event log, and the times from the start to the window's first drawing and to that check (median
# of several starts, the tools taken in turn), beside the time to read the file.
# Usage: bench/bench_settings.sh BENCH_BUILD_DIR [--starts N] [--value-starts N]
#                                [LABEL=QUILLSTEAD ...]
# The build's own tool is measured as "now"; the hand-edited names also with each LABEL=QUILLSTEAD
# pair given (an older build, say), in the same run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
usage="usage: $0 BENCH_BUILD_DIR [--starts N] [--value-starts N] [LABEL=QUILLSTEAD ...]"
build=$(cd "${1:?$usage}" && pwd)
shift
starts=5
value_starts=3
labels=()
binaries=()
while [ $# -gt 0 ]; do
    case $1 in
    --starts) starts=$2; shift 2 ;;
    --value-starts) value_starts=$2; shift 2 ;;
    *=*) labels+=("${1%%=*}"); binaries+=("$(realpath "${1#*=}")"); shift ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
if [ ${#labels[@]} -eq 0 ]; then
    labels=(now)
    binaries=("$build/quillstead")
fi
source "$here/../tests/e2e/lib.sh" "$build/quillstead"
launch=$build/bench/launch_watch
ini=$XDG_CONFIG_HOME/Quillstead.ini

for slot in 0 1 2 3 4 5 6 7 8 9; do
    echo "$slot|Event $slot|0|$WORK/watched/slot$slot-*.csv|0||1440|0|1|"
done | write_settings "$WORK/events.log"
cp "$ini" "$WORK/ten.ini"
{
    value=$(printf 'v%.0s' $(seq 90))
    for section in $(seq 0 9999); do
        printf '[Other%d]\n' "$section"
        for key in 0 1 2 3 4 5 6 7 8 9; do printf 'key%d=%s\n' "$key" "$value"; done
    done
    cat "$WORK/ten.ini"
} >"$WORK/big.ini"

start_xvfb

# Starts "$@" through launch_watch; sets PID and MS.
launch() {
    local out
    out=$(cd "$WORK" && "$launch" Quillstead "$@" 2>>"$WORK/programs.log") ||
        { cat "$WORK/programs.log" >&2; fail "$* showed no window"; }
    read -r PID MS <<<"$out"
    pids+=("$PID")
}
stop() {
    local pid=$1 i
    kill "$pid" 2>/dev/null || true
    for i in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.05
    done
    fail "$pid did not end"
}

# Opens counted up to the moment the window is mapped: the tool is stopped right then, and
# nothing it does after the mapping before the stop (the start-up timer waits half a second)
# opens the file.
cp "$WORK/ten.ini" "$ini"
launch strace -f -qq -e trace=openat -o "$WORK/strace.log" "$build/quillstead"
stop "$(pgrep -P "$PID" | head -n 1)"
wait_until 10 not kill -0 "$PID" || fail "strace did not end"
opens=$(grep -c 'Quillstead\.ini' "$WORK/strace.log" || true)
echo "opens of Quillstead.ini before the window is shown (ten events): $opens"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
shown_ms() {
    local i
    for i in $(seq "$starts"); do
        cp "$1" "$ini"
        launch "$build/quillstead"
        echo "$MS"
        stop "$PID"
    done | median
}
echo "start to shown window, median of $starts starts"
printf '  ten events           %8.1f ms\n' "$(shown_ms "$WORK/ten.ini")"
printf '  ten events in 10 MB  %8.1f ms\n' "$(shown_ms "$WORK/big.ini")"

# The ten events with two armed at the start: slot 8 quiet, once a day, and slot 9 checking at
# every tick for a file that is not there, so that its first check writes the event log. Then the
# same with slot 0's name made 10 MB and 30 MB long, as a hand edit would leave it.
{
    for slot in 0 1 2 3 4 5 6 7; do
        echo "$slot|Event $slot|0|$WORK/watched/slot$slot-*.csv|0||1440|0|1|"
    done
    echo "8|Event 8|1|$WORK/watched/slot8-*.csv|0||1440|0|1|"
    echo "9|Event 9|1|$WORK/watched/missing.csv|1||0|0|1|"
} | write_settings "$WORK/events.log"
cp "$ini" "$WORK/armed.ini"
long_name() {
    awk -v n="$1" '!done && /^Item0=/ {
            s = "N"; while (length(s) < n) s = s s
            print "Item0=" substr(s, 1, n); done = 1; next
        } { print }' "$WORK/armed.ini"
}
long_name 10000000 >"$WORK/name10.ini"
long_name 30000000 >"$WORK/name30.ini"
ns_now() { date +%s%N; }
ms_since() { awk -v a="$1" -v b="$(ns_now)" 'BEGIN { printf "%.1f\n", (b - a) / 1e6 }'; }
# The file read once, warm: the part of the start no tool can save.
read_ms() {
    local i t0
    for i in $(seq 5); do
        t0=$(ns_now)
        cat "$1" >/dev/null
        ms_since "$t0"
    done | median
}
# One start of tool $1 over file $2: "PEAK_KB DRAWN_MS FIRST_CHECK_MS", the times from the
# start (the first check's from just before launch_watch starts, a few milliseconds earlier).
# The peak is read once the first check has written the log, after the start-up timer (half a
# second after the window is built) has armed the events.
value_start() {
    local out pid drawn first t0 deadline=$((SECONDS + 120))
    cp "$2" "$ini"
    rm -f "$WORK/events.log"
    t0=$(ns_now)
    out=$(cd "$WORK" && "$launch" --drawn Quillstead "$1" 2>>"$WORK/programs.log") ||
        { cat "$WORK/programs.log" >&2; fail "$1 drew no window"; }
    read -r pid _ drawn <<<"$out"
    pids+=("$pid")
    until [ -s "$WORK/events.log" ]; do
        [ $SECONDS -lt $deadline ] || fail "$1 wrote no log line"
        sleep 0.01
    done
    first=$(ms_since "$t0")
    echo "$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status") $drawn $first"
    stop "$pid"
}
echo "hand-edited name in slot 0, median of $value_starts starts, the tools taken in turn"
files=(armed name10 name30)
for i in $(seq "$value_starts"); do
    for file in "${files[@]}"; do
        for k in "${!binaries[@]}"; do
            value_start "${binaries[$k]}" "$WORK/$file.ini" >>"$WORK/value.$file.$k"
        done
    done
done
# Column $1 of the starts in file $2, their median.
column() { awk -v n="$1" '{ print $n }' "$2" | median; }
printf '  %-20s %-8s %10s %13s %12s %9s\n' file tool "peak RSS" "drawn window" "first check" reading
for file in "${files[@]}"; do
    size=$(stat -c %s "$WORK/$file.ini")
    reading=$(read_ms "$WORK/$file.ini")
    for k in "${!binaries[@]}"; do
        starts_of=$WORK/value.$file.$k
        printf '  %-20s %-8s %7.1f MB %10.1f ms %9.1f ms %6.1f ms\n' \
            "$file.ini $(awk -v s="$size" 'BEGIN { printf "%.1f MB", s / 1e6 }')" "${labels[$k]}" \
            "$(awk -v p="$(column 1 "$starts_of")" 'BEGIN { print p * 1.024 / 1000 }')" \
            "$(column 2 "$starts_of")" "$(column 3 "$starts_of")" "$reading"
    done
done
