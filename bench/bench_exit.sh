#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# Exit while the file system does not answer: on a private Xvfb with a tray host, a FUSE share
# whose listings and entries never answer holds three steps of the tool at once: a period-0
# check of the share, the opening of a sound that lies on it and the start of a command that lies
# on it (where each of them waits shows that it has reached the share). Then one way of ending
# the tool:
#   ctrl-q      Ctrl+Q in the main window
#   close-box   WM_DELETE_WINDOW, as a window manager's close box sends it
#   tray-exit   the tray menu's Exit (the menu opened by a right click, then Up and Return)
#   sigterm, sighup, sigint
# request_watch times the request to the moment the main window and the tray icon are gone; the
# exit status is collected once the share's server has been killed (a thread inside the share
# holds the process until then). Each way is tried --runs times on each tool given, the tools in
# turn. --no-listing leaves the share's check out, so that only the sound and the command wait
# in the share. --hold read (or write) holds one worker thread instead, inside a read of the
# sound that a firing plays (or a write of the event log) of a file whose server goes away in the
# middle (slowfs.py --hang-read, --hang-write); with --fd3 the tool inherits descriptor 3 open on
# that file, below its sockets; --size gives the sound that --hold read holds a size in MiB (4 KiB
# without it). At the end, for each way and tool: how many tries had both windows gone within
# 200 ms, and the slowest.
# Usage: bench/bench_exit.sh BENCH_BUILD_DIR [--runs N] [--timeout S] [--no-listing]
#            [--hold read|write [--fd3] [--size MIB]] LABEL=QUILLSTEAD... [WAY ...]
#   e.g. bench/bench_exit.sh build-bench before=../old/build-bench/quillstead now=build-bench/quillstead
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
usage="usage: $0 BENCH_BUILD_DIR [--runs N] [--timeout S] [--no-listing] [--hold read|write [--fd3] [--size MIB]] LABEL=QUILLSTEAD... [WAY ...]"
build=$(cd "${1:?$usage}" && pwd)
shift
runs=3
timeout=10
listing=L
hold=
fd3=
size=()
labels=()
binaries=()
ways=()
while [ $# -gt 0 ]; do
    case $1 in
    --runs) runs=$2; shift 2 ;;
    --timeout) timeout=$2; shift 2 ;;
    --no-listing) listing=; shift ;;
    --hold) hold=$2; shift 2 ;;
    --fd3) fd3=3; shift ;;
    --size) size=(--hang-read-size $(($2 << 20))); shift 2 ;;
    -*) echo "unknown argument $1" >&2; exit 2 ;;
    *=*) labels+=("${1%%=*}"); binaries+=("$(realpath "${1#*=}")"); shift ;;
    *) ways+=("$1"); shift ;;
    esac
done
if [ ${#labels[@]} -eq 0 ]; then
    labels=(now)
    binaries=("$build/quillstead")
fi
[ ${#ways[@]} -gt 0 ] || ways=(ctrl-q close-box tray-exit sigterm sighup sigint)
source "$here/../tests/e2e/lib.sh" "${binaries[0]}"
watch=$build/bench/request_watch
share=$WORK/share
server=

drop_share() {
    [ -n "$server" ] && kill -KILL "$server" 2>/dev/null || true
    fusermount3 -u -z "$share" 2>/dev/null || true
    [ -n "$server" ] && wait "$server" 2>/dev/null || true
    server=
}
trap 'drop_share; cleanup' EXIT

# The steps held by the share, for the table: L the listing, S the sound's opening, C the
# command's start. The kernel lets one request at a time into the share's folder, so the others
# wait in the kernel before they reach the server: a listing shows once its folder is open, the
# listing and the sound each as a thread of the tool waiting in the share, and a command being
# started as a child that has not yet become the program (its thread waits for the child).
held() {
    local what="" inside
    inside=$(for task in /proc/"$APP_PID"/task/*; do cat "$task/wchan" 2>/dev/null; echo; done |
        grep -cE '^(request_wait_answer|fuse_lock_inode)$' || true)
    file_has '^opendir /$' "$WORK/share.log" && what+=L
    [ "$inside" -ge $((${#what} + 1)) ] && what+=S
    [ -n "$(pgrep -P "$APP_PID" 2>/dev/null || true)" ] && what+=C
    echo "${what:--}"
}

all_held() {
    [ "$(held)" = "${listing}SC" ]
}

# With --hold: the file held, and what shows that its read or write has reached the server.
case $hold in
'') ;;
read) held_file=sound.wav ;;
write) held_file=events.log ;;
*) echo "--hold takes read or write" >&2; exit 2 ;;
esac
io_held() {
    file_has "^$hold /$held_file\$" "$WORK/hangs"
}

# One try: prints "HELD MAIN_MS TRAY_MS STATUS".
try_way() {
    local way=$1
    mkdir -p "$share"
    : >"$WORK/share.log"
    rm -f "$WORK/hangs"
    local log=$WORK/events.log play=
    if [ -z "$hold" ]; then
        /usr/bin/python3 "$here/../tests/slowfs.py" "$share" --entries 10 --hang --hang-entries \
            --count "$WORK/share.log" >"$WORK/slowfs.log" 2>&1 &
    else
        /usr/bin/python3 "$here/../tests/slowfs.py" "$share" --entries 0 "--hang-$hold" \
            "$held_file" ${size[@]+"${size[@]}"} --hangs "$WORK/hangs" >"$WORK/slowfs.log" 2>&1 &
        if [ "$hold" = read ]; then play=$share/$held_file; else log=$share/$held_file; fi
    fi
    server=$!
    wait_until 20 file_has " $share " /proc/mounts || fail "the share did not mount"
    {
        if [ -n "$hold" ]; then
            # Fires at its first check, on the settings file.
            echo "0|Arrival|1|$XDG_CONFIG_HOME/*.ini|0||0|0|1|$play"
        else
            [ -z "$listing" ] || echo "0|Hung share|1|$share/*.none|0||0|0|1|"
            echo "1|Hung sound|1|$WORK/never-1|1||0|0|1|$share/sound.wav"
            echo "2|Hung command|1|$WORK/never-2|1|$share/run.sh|0|0|1|"
        fi
        echo "9|Keeper|1|$WORK/never-there|0||1|0|1|"
    } | write_settings "$log"
    # A shell without job control starts its background jobs with SIGINT ignored, and nohup
    # leaves SIGHUP ignored: the tool starts with every signal's default, as from a desktop.
    if [ -n "$fd3" ]; then
        (cd "$WORK" && exec env --default-signal=HUP,INT,TERM "$QUILLSTEAD" 3<"$share/$held_file") \
            >"$WORK/app.log" 2>&1 &
    else
        (cd "$WORK" && exec env --default-signal=HUP,INT,TERM "$QUILLSTEAD") >"$WORK/app.log" 2>&1 &
    fi
    APP_PID=$!
    pids+=("$APP_PID")
    local main tray times status=running
    main=$(wait_for_main_window 20)
    tray=$(wait_for_tray_icon 20)
    local steps=-
    if [ -n "$hold" ]; then
        if wait_until 10 io_held; then steps=$hold$fd3; fi
    else
        wait_until 10 all_held || true
        steps=$(held)
    fi
    case $way in
    ctrl-q) times=$("$watch" --timeout "$timeout" "keys:$main:ctrl+q" "gone:$main" "gone:$tray") ;;
    close-box) times=$("$watch" --timeout "$timeout" "close:$main" "gone:$main" "gone:$tray") ;;
    tray-exit)
        click_tray_icon 3
        if wait_until 5 has_popup_menu; then
            times=$("$watch" --timeout "$timeout" "keys:0:Up,Return" "gone:$main" "gone:$tray")
        else
            times="no-menu no-menu"
        fi ;;
    sigterm) times=$("$watch" --timeout "$timeout" "signal:$APP_PID:15" "gone:$main" "gone:$tray") ;;
    sighup) times=$("$watch" --timeout "$timeout" "signal:$APP_PID:1" "gone:$main" "gone:$tray") ;;
    sigint) times=$("$watch" --timeout "$timeout" "signal:$APP_PID:2" "gone:$main" "gone:$tray") ;;
    *) fail "unknown way $way" ;;
    esac
    drop_share
    # With the share gone every step inside it fails; a tool that has ended can now be reaped.
    if wait_until 5 not running "$APP_PID"; then
        status=0
        wait "$APP_PID" 2>/dev/null || status=$?
    else
        kill -KILL "$APP_PID" 2>/dev/null || true
        wait "$APP_PID" 2>/dev/null || true
    fi
    echo "$steps $times $status"
}

# Whether the process is there and not a zombie.
running() {
    [ -e "/proc/$1" ] && ! grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null
}

start_xvfb
start_tray_host
if [ -n "$hold" ]; then
    echo "held: \"$hold\" when a worker thread was inside the share's $hold at the request${fd3:+,}"
    [ -z "$fd3" ] || echo "followed by \"3\": descriptor 3 lay on the share"
else
    echo "held: the steps inside the share at the request (L listing, S sound, C command);"
fi
echo "ms from the request until the window is gone, \"never\" after $timeout s; status once reaped"
printf '%-10s %-8s %4s %5s %12s %12s %8s\n' way build try held "main ms" "tray ms" status |
    tee "$WORK/rows"
for way in "${ways[@]}"; do
    for try in $(seq "$runs"); do
        for k in "${!labels[@]}"; do
            QUILLSTEAD=${binaries[$k]}
            read -r steps main_ms tray_ms status <<<"$(try_way "$way")"
            printf '%-10s %-8s %4s %5s %12s %12s %8s\n' "$way" "${labels[$k]}" "$try" "$steps" \
                "$main_ms" "$tray_ms" "$status" | tee -a "$WORK/rows"
        done
    done
done
echo
echo "way        build    tries with both windows gone within 200 ms; the slowest; statuses"
awk 'NR > 1 {
        key = $1 " " $2
        if (!(key in tries)) order[++keys] = key
        tries[key]++
        if ($5 !~ /^[0-9.]+$/ || $6 !~ /^[0-9.]+$/) worst[key] = "never"
        else {
            slow = $5 > $6 ? $5 + 0 : $6 + 0
            if (slow <= 200) within[key]++
            if (worst[key] != "never" && slow > worst[key] + 0) worst[key] = slow
        }
        if (index(" " statuses[key] " ", " " $7 " ") == 0) statuses[key] = statuses[key] " " $7
    }
    END {
        for (i = 1; i <= keys; i++) {
            split(order[i], part, " ")
            w = worst[order[i]]
            printf "%-10s %-8s %d of %d; %s;%s\n", part[1], part[2], within[order[i]] + 0,
                tries[order[i]], w == "never" ? w : sprintf("%.1f ms", w), statuses[order[i]]
        }
    }' "$WORK/rows"
