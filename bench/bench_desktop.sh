#!/usr/bin/env bash
# The tool beside a minimal Qt Widgets program with one window and a tray icon, both on a private
# Xvfb with a tray host and both started and watched by launch_watch: the time from the start to
# the shown window (median of several starts), then the resident memory and the CPU time while
# each sits idle, the tool with ten events armed at a period of one minute, so the idle window
# holds their checks; the CPU time and the wake-ups are those of every thread.
# Usage: bench/bench_desktop.sh BENCH_BUILD_DIR [--idle SECONDS] [--starts N]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: $0 BENCH_BUILD_DIR [--idle SECONDS] [--starts N]}" && pwd)
shift
idle=60
starts=9
while [ $# -gt 0 ]; do
    case $1 in
    --idle) idle=$2; shift 2 ;;
    --starts) starts=$2; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
source "$here/../tests/e2e/lib.sh" "$build/quillstead"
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
# Wake-ups: the voluntary context switches of every thread there is.
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches:/ { n += $2 } END { print n + 0 }'; }
# The whole resident set, and its private (anonymous) part, which leaves out shared libraries.
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
anon_kb() { awk '/^RssAnon:/ { print $2 }' "/proc/$1/status"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# startup TITLE PROGRAM: the median time to the shown window over $starts starts.
startup() {
    TITLE=$1
    shift
    local i
    for i in $(seq "$starts"); do
        launch "$@"
        echo "$MS"
        stop
    done | median
}

# idle_cost TITLE PROGRAM: "RSS_KB ANON_KB CPU_MS WAKEUPS", over $idle seconds after a pause.
idle_cost() {
    TITLE=$1
    shift
    launch "$@"
    sleep 3 # the start-up timer arms the events half a second after the window is built
    local cpu switches
    cpu=$(cpu_ms "$PID")
    switches=$(switches "$PID")
    sleep "$idle"
    echo "$(rss_kb "$PID") $(anon_kb "$PID") $(calc "$(cpu_ms "$PID") - $cpu")" \
        "$(($(switches "$PID") - switches))"
    stop
}

calc() { awk "BEGIN { printf \"%.2f\", $1 }"; }

echo "time to the shown window, median of $starts starts"
tool_start=$(startup Quillstead "$build/quillstead")
minimal_start=$(startup Minimal "$minimal")
printf '  quillstead %7.1f ms\n  minimal    %7.1f ms\n  ratio      %7.2f\n' \
    "$tool_start" "$minimal_start" "$(calc "$tool_start / $minimal_start")"

echo "idle for $idle s (the tool with ten events armed at one minute)"
read -r tool_rss tool_anon tool_cpu tool_wakeups <<<"$(idle_cost Quillstead "$build/quillstead")"
read -r min_rss min_anon min_cpu min_wakeups <<<"$(idle_cost Minimal "$minimal")"
mb() { calc "$1 / 1024"; }
printf '  %-10s %9s %9s %8s %8s\n' "" resident private CPU wakeups
row() { printf '  %-10s %6.1f MB %6.1f MB %6.1f ms %7d\n' "$1" "$(mb "$2")" "$(mb "$3")" "$4" "$5"; }
row quillstead "$tool_rss" "$tool_anon" "$tool_cpu" "$tool_wakeups"
row minimal "$min_rss" "$min_anon" "$min_cpu" "$min_wakeups"
printf '  ratio      %9.2f %9.2f\n' "$(calc "$tool_rss / $min_rss")" "$(calc "$tool_anon / $min_anon")"
