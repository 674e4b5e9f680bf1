#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# How the tool answers the desktop while it works: on a private Xvfb with a tray host, the answer
# time to _NET_WM_PING (how desktops decide that a program "is not responding") and the tray
# icon's lit frames (150 ms each while it steps), measured by desktop_probe while the tool runs
# one load at a time:
#   share-3s     a check of a FUSE share whose listing takes 3 s
#   quiet-100k   ten existence events that do not fire, nine at period 0, over 100,000 entries
#   quiet-1m     the same over 1,000,000 entries
#   absent-1m    an absence event that fires over 1,000,000 entries (one log line a firing)
#   every-100k   an existence event that fires for every one of 100,000 entries (100,000 lines)
#   notify-3s    the notification window open over a FUSE share whose listing takes 3 s: a
#                period-0 absence event there that notifies, beside a Keeper of one minute; the
#                pings start once the window is open (it blocks the main window, which must still
#                answer the window manager)
# The log lines written during the load show that the checks ran.
# Usage: bench/bench_responsive.sh BENCH_BUILD_DIR [--root DIR] [--seconds S] [--quick]
#            [LABEL=QUILLSTEAD ...] [LOAD ...]
# Every load runs on each tool given (default: the build's own, as "now"), one after the other,
# into one table. The folders of entries are made under --root (default /tmp/quillstead-bench),
# as bench_filecheck makes them, and kept; --quick leaves out the loads over 1,000,000 entries.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
usage="usage: $0 BENCH_BUILD_DIR [--root DIR] [--seconds S] [--quick] [LABEL=QUILLSTEAD ...] [LOAD ...]"
build=$(cd "${1:?$usage}" && pwd)
shift
root=/tmp/quillstead-bench
seconds=10
loads=()
labels=()
binaries=()
quick=0
while [ $# -gt 0 ]; do
    case $1 in
    --root) root=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --quick) quick=1; shift ;;
    -*) echo "unknown argument $1" >&2; exit 2 ;;
    *=*) labels+=("${1%%=*}"); binaries+=("$(realpath "${1#*=}")"); shift ;;
    *) loads+=("$1"); shift ;;
    esac
done
if [ ${#loads[@]} -eq 0 ]; then
    loads=(share-3s notify-3s quiet-100k every-100k)
    [ $quick -eq 1 ] || loads+=(quiet-1m absent-1m)
fi
if [ ${#labels[@]} -eq 0 ]; then
    labels=(now)
    binaries=("$build/quillstead")
fi
source "$here/../tests/e2e/lib.sh" "${binaries[0]}"
probe=$build/bench/desktop_probe
share=$WORK/share
server=

# A folder of $2 empty files named as bench_filecheck names them, made once.
ensure_folder() {
    local folder=$1 count=$2
    mkdir -p "$folder"
    [ "$(find "$folder" -mindepth 1 -maxdepth 1 | wc -l)" -eq "$count" ] && return 0
    echo "creating $count entries in $folder ..." >&2
    /usr/bin/python3 - "$folder" "$count" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    os.close(os.open("%s/file-%07d.dat" % (folder, i), os.O_WRONLY | os.O_CREAT, 0o644))
PY
}

drop_share() {
    [ -n "$server" ] && kill "$server" 2>/dev/null || true
    fusermount3 -u -z "$share" 2>/dev/null || true
    [ -n "$server" ] && wait "$server" 2>/dev/null || true
    server=
}
trap 'drop_share; cleanup' EXIT

# The events of one load, as lines for write_settings.
events_of() {
    local k=$root/entries-100000 m=$root/entries-1000000 slot
    case $1 in
    share-3s)
        echo "0|Slow share|1|$share/*.none|0||0|0|1|"
        echo "9|Keeper|1|$WORK/never-there|0||60|0|1|" ;;
    notify-3s)
        echo "0|Slow notice|1|$share/*.none|1||0|1|1|"
        echo "9|Keeper|1|$WORK/never-there|0||1|0|1|" ;;
    quiet-100k | quiet-1m)
        local folder=$k
        [ "$1" = quiet-1m ] && folder=$m
        for slot in 0 1 2 3 4 5 6 7 8; do echo "$slot|Quiet $slot|1|$folder/*.none$slot|0||0|0|1|"; done
        echo "9|Quiet 9|1|$folder/*.none9|0||1|0|1|" ;;
    absent-1m)
        echo "0|Absent|1|$m/*.none|1||0|0|1|"
        echo "9|Keeper|1|$WORK/never-there|0||60|0|1|" ;;
    every-100k)
        echo "0|Every entry|1|$k/*|0||0|0|1|"
        echo "9|Keeper|1|$WORK/never-there|0||60|0|1|" ;;
    *) fail "unknown load $1" ;;
    esac
}

start_xvfb
start_tray_host
printf '%-12s %-8s %8s %10s %10s %10s %12s %10s\n' load build pings "median ms" "worst ms" \
    "lit frames" "longest lit" "log lines"
for load in "${loads[@]}"; do
    case $load in
    share-3s | notify-3s)
        mkdir -p "$share"
        /usr/bin/python3 "$here/../tests/slowfs.py" "$share" --entries 300 --delay-ms 3000 \
            >"$WORK/slowfs.log" 2>&1 &
        server=$!
        wait_until 20 file_has " $share " /proc/mounts || fail "the share did not mount" ;;
    *100k) ensure_folder "$root/entries-100000" 100000 ;;
    *1m) ensure_folder "$root/entries-1000000" 1000000 ;;
    esac
    for k in "${!labels[@]}"; do
        QUILLSTEAD=${binaries[$k]}
        events_of "$load" | write_settings "$WORK/events-$load.log"
        start_app
        main=$(wait_for_main_window 20)
        tray=$(wait_for_tray_icon 20)
        if [ "$load" = notify-3s ]; then
            # The first check's listing takes 3 s; its firing opens the window.
            wait_for_window "Quillstead event list" 30 >/dev/null
        else
            # The start-up pass arms the events half a second after the window; the first ticks
            # follow.
            sleep 2
        fi
        read -r _ answered median worst < <("$probe" "$main" "$tray" "$seconds" | tee "$WORK/probe.txt" | head -n 1)
        read -r _ lit longest < <(tail -n 1 "$WORK/probe.txt")
        lines=0
        [ -e "$WORK/events-$load.log" ] && lines=$(wc -l <"$WORK/events-$load.log")
        printf '%-12s %-8s %8s %10s %10s %10s %9s ms %10s\n' "$load" "${labels[$k]}" "$answered" \
            "$median" "$worst" "$lit" "$longest" "$lines"
        kill "$APP_PID"
        wait "$APP_PID" 2>/dev/null || true
        rm -f "$WORK/events-$load.log"
    done
    case $load in share-3s | notify-3s) drop_share ;; esac
done
