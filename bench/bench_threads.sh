#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# Threads and descriptors on hung shares: on a private Xvfb with a tray host, five period-0
# events, each on a FUSE share of its own whose listing never returns, beside a Keeper of one
# minute (a period-0 event is checked at every tick only while an event of a positive period is
# armed). Once the first check of every share hangs there, the process's threads
# (/proc/PID/task) and descriptors (/proc/PID/fd) are counted idle; then the event list's "-"
# and "+" (every line unchecked, every line checked) are pressed --cycles times, each "+"
# followed by a wait past the next tick, so that every cycle's five checks run, and they are
# counted again. "listings" are those the five shares' servers were asked for in all. Each tool
# given is measured in turn, in one run.
# Usage: bench/bench_threads.sh BENCH_BUILD_DIR [--cycles N] LABEL=QUILLSTEAD...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: $0 BENCH_BUILD_DIR [--cycles N] LABEL=QUILLSTEAD...}" && pwd)
shift
cycles=100
if [ "${1:-}" = --cycles ]; then
    cycles=$2
    shift 2
fi
labels=()
binaries=()
for pair in "${@:-now=$build/quillstead}"; do
    [[ $pair == *=* ]] || { echo "not a LABEL=QUILLSTEAD pair: $pair" >&2; exit 2; }
    labels+=("${pair%%=*}")
    binaries+=("$(realpath "${pair#*=}")")
done
source "$here/../tests/e2e/lib.sh" "${binaries[0]}"
shares=(1 2 3 4 5)
servers=()

drop_share() {
    local n
    {
        for n in "${!servers[@]}"; do kill -KILL "${servers[$n]}" || true; done
        for n in "${!servers[@]}"; do
            wait "${servers[$n]}" || true
            fusermount3 -u -z "$WORK/share$n" || true
        done
    } 2>/dev/null
    servers=()
}
trap 'drop_share; cleanup' EXIT

serve_shares() {
    local n
    for n in "${shares[@]}"; do
        mkdir -p "$WORK/share$n"
        : >"$WORK/share$n.count"
        : >"$WORK/share$n.hangs"
        /usr/bin/python3 "$here/../tests/slowfs.py" "$WORK/share$n" --entries 10 --hang \
            --count "$WORK/share$n.count" --hangs "$WORK/share$n.hangs" >>"$WORK/slowfs.log" 2>&1 &
        servers[n]=$!
    done
    for n in "${shares[@]}"; do
        wait_until 20 file_has " $WORK/share$n " /proc/mounts || fail "share $n did not mount"
    done
}

# Whether a listing of every share waits in its server.
all_hung() {
    local n
    for n in "${shares[@]}"; do file_has '^readdir /$' "$WORK/share$n.hangs" || return 1; done
}

entries() { find "/proc/$APP_PID/$1" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l; }
listings() { cat "$WORK"/share*.count | grep -c '^opendir' || true; }

start_xvfb
start_tray_host
echo "threads and descriptors of the tool, idle with five hung shares and after $cycles"
echo "uncheck/check cycles of the five events (goal: at most 5 threads more than idle)"
printf '%-8s %8s %12s %13s %7s %8s %9s %7s\n' build listings "threads idle" "threads after" \
    added "fds idle" "fds after" added
for k in "${!labels[@]}"; do
    QUILLSTEAD=${binaries[$k]}
    serve_shares
    {
        for n in "${shares[@]}"; do echo "$((n - 1))|Hung $n|1|$WORK/share$n/*.none|0||0|0|1|"; done
        echo "9|Keeper|1|$WORK/never-there|0||1|0|1|"
    } | write_settings "$WORK/events.log"
    start_app
    main=$(wait_for_main_window 20)
    wait_for_tray_icon 20 >/dev/null
    wait_until 20 all_hung || fail "the first checks did not reach every share"
    # What else the start does (the Keeper's first check, say) settles meanwhile.
    sleep 2
    threads_idle=$(entries task)
    fds_idle=$(entries fd)
    xdotool windowfocus --sync "$main"
    click_control lxEventList.0
    for _ in $(seq "$cycles"); do
        xdotool key minus
        sleep 0.1
        xdotool key plus
        # With period-0 events armed the next tick comes within half a second.
        sleep 0.8
    done
    sleep 2
    threads_after=$(entries task)
    fds_after=$(entries fd)
    printf '%-8s %8s %12s %13s %7s %8s %9s %7s\n' "${labels[$k]}" "$(listings)" "$threads_idle" \
        "$threads_after" "$(printf '%+d' $((threads_after - threads_idle)))" "$fds_idle" \
        "$fds_after" "$(printf '%+d' $((fds_after - fds_idle)))"
    # The threads inside the shares hold the tool until their servers are gone.
    drop_share
    kill "$APP_PID" 2>/dev/null || true
    wait "$APP_PID" 2>/dev/null || true
done
