#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# The settings file at start-up, on a private Xvfb: how often the tool opens Quillstead.ini
# before its window is shown (strace), and the time from the start to the shown window with the
# file of ten events alone and inside 10 MB of another program's sections (launch_watch, median
# of several starts).
# Usage: bench/bench_settings.sh BENCH_BUILD_DIR [--starts N]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: $0 BENCH_BUILD_DIR [--starts N]}" && pwd)
shift
starts=5
while [ $# -gt 0 ]; do
    case $1 in
    --starts) starts=$2; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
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
