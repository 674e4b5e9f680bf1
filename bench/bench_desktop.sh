#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# The tool beside a minimal Qt Widgets program with one window and a tray icon, both on a private
# Xvfb with a tray host and both started and watched by launch_watch: the time from the start to
# the shown window (median of several starts, the programs taken in turn), then the resident
# memory, the CPU time and the wake-ups while each sits idle, the tool with ten events armed at a
# period of one minute, so the idle window holds their checks. The CPU time and the wake-ups are
# those of every thread; the wake-ups are also given thread by thread, by the thread's name.
# Usage: bench/bench_desktop.sh BENCH_BUILD_DIR [--idle SECONDS] [--starts N] [LABEL=QUILLSTEAD ...]
# Without a LABEL=QUILLSTEAD pair the build's own tool is measured, as "now"; with several (an
# older build beside this one, say) each is measured in the same run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
usage="usage: $0 BENCH_BUILD_DIR [--idle SECONDS] [--starts N] [LABEL=QUILLSTEAD ...]"
build=$(cd "${1:?$usage}" && pwd)
shift
idle=60
starts=9
labels=()
binaries=()
while [ $# -gt 0 ]; do
    case $1 in
    --idle) idle=$2; shift 2 ;;
    --starts) starts=$2; shift 2 ;;
    *=*) labels+=("${1%%=*}"); binaries+=("$(realpath "${1#*=}")"); shift ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
if [ ${#labels[@]} -eq 0 ]; then
    labels=(now)
    binaries=("$build/quillstead")
fi
source "$here/../tests/e2e/lib.sh" "${binaries[0]}"
launch=$build/bench/launch_watch
minimal=$build/bench/minimal_tray

# Ten events that start with the tool and check once a minute: armed, and idle in between.
mkdir -p "$WORK/watched"
for slot in 0 1 2 3 4 5 6 7 8 9; do
    echo "$slot|Event $slot|1|$WORK/watched/slot$slot-*.csv|0||1|0|1|"
done | write_settings "$WORK/events.log"

start_xvfb
start_tray_host

# Starts "$@" through launch_watch with the window title $TITLE; sets PID and MS.
launch() {
    local out
    out=$(cd "$WORK" && "$launch" "$TITLE" "$@" 2>>"$WORK/programs.log") ||
        { cat "$WORK/programs.log" >&2; fail "$* showed no window '$TITLE'"; }
    read -r PID MS <<<"$out"
    pids+=("$PID")
}
# Field $2 of /proc/PID/stat counted from the state (1), past the command name.
stat_field() { awk -v n="$2" '{ sub(/^.*\) /, ""); print $n }' "/proc/$1/stat" 2>/dev/null; }
# Ends the program and waits until it is gone (or left as a zombie for want of a reaper).
stop() {
    kill "$PID" 2>/dev/null || true
    local i
    for i in $(seq 100); do
        [ -e "/proc/$PID" ] && [ "$(stat_field "$PID" 1)" != Z ] || return 0
        sleep 0.05
    done
    fail "$PID did not end"
}
# Time on a CPU of every thread there is, in milliseconds with two decimals (the scheduler's
# count in nanoseconds: /proc/PID/stat counts in ticks of 10 ms, which an idle program never
# fills).
cpu_ms() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ ns += $1 } END { printf "%.2f", ns / 1e6 }'
}
# Wake-ups, thread by thread: "TID NAME VOLUNTARY_SWITCHES" a line (names without blanks).
thread_switches() {
    local task
    for task in /proc/"$1"/task/*; do
        awk -v tid="${task##*/}" '/^Name:/ { sub(/^Name:[ \t]*/, ""); gsub(/[ \t]/, "_"); name = $0 }
            /^voluntary_ctxt_switches:/ { n = $2 }
            END { if (name != "") print tid, name, n + 0 }' "$task/status" 2>/dev/null || true
    done
}
# The wake-ups of each thread of process $1 between two thread_switches lists $2 and $3, summed
# by thread name, the main thread apart: "NAME:COUNT ..." (a thread born in between counts from
# zero; one that ended is missing).
switches_by_name() {
    awk -v pid="$1" 'NR == FNR { at[$1] = $3; next }
         { name = $1 == pid ? "main" : $2; n[name] += $3 - ($1 in at ? at[$1] : 0); threads[name]++ }
         END { for (name in n) printf "%s%s", (sep++ ? " " : ""), name (threads[name] > 1 ? "x" threads[name] : "") ":" n[name]; print "" }' \
        "$2" "$3"
}
# The whole resident set, and its private (anonymous) part, which leaves out shared libraries.
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
anon_kb() { awk '/^RssAnon:/ { print $2 }' "/proc/$1/status"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
calc() { awk "BEGIN { printf \"%.2f\", $1 }"; }

# idle_cost TITLE PROGRAM: "RSS_KB ANON_KB CPU_MS WAKEUPS" over $idle seconds after a pause;
# the wake-ups by thread go to $WORK/threads.
idle_cost() {
    TITLE=$1
    shift
    launch "$@"
    sleep 3 # the start-up timer arms the events half a second after the window is built
    local cpu
    cpu=$(cpu_ms "$PID")
    thread_switches "$PID" >"$WORK/switches.before"
    sleep "$idle"
    thread_switches "$PID" >"$WORK/switches.after"
    local wakeups
    wakeups=$(awk 'NR == FNR { at[$1] = $3; next } { n += $3 - ($1 in at ? at[$1] : 0) } END { print n + 0 }' \
        "$WORK/switches.before" "$WORK/switches.after")
    echo "$(rss_kb "$PID") $(anon_kb "$PID") $(calc "$(cpu_ms "$PID") - $cpu") $wakeups"
    switches_by_name "$PID" "$WORK/switches.before" "$WORK/switches.after" >"$WORK/threads"
    stop
}

echo "time to the shown window, median of $starts starts, the programs taken in turn"
names=("${labels[@]}" minimal)
programs=("${binaries[@]}" "$minimal")
titles=()
for label in "${labels[@]}"; do titles+=(Quillstead); done
titles+=(Minimal)
for i in $(seq "$starts"); do
    for k in "${!programs[@]}"; do
        TITLE=${titles[$k]}
        launch "${programs[$k]}"
        echo "$MS" >>"$WORK/starts.$k"
        stop
    done
done
for k in "${!programs[@]}"; do
    printf '  %-10s %7.1f ms\n' "${names[$k]}" "$(median <"$WORK/starts.$k")"
done

echo "idle for $idle s (the tool with ten events armed at one minute)"
printf '  %-10s %9s %9s %8s %8s\n' "" resident private CPU wakeups
mb() { calc "$1 / 1024"; }
for k in "${!programs[@]}"; do
    read -r rss anon cpu wakeups <<<"$(idle_cost "${titles[$k]}" "${programs[$k]}")"
    printf '  %-10s %6.1f MB %6.1f MB %6.1f ms %7d\n' "${names[$k]}" "$(mb "$rss")" \
        "$(mb "$anon")" "$cpu" "$wakeups"
    echo "             by thread: $(cat "$WORK/threads")"
done
