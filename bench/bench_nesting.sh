#!/usr/bin/env bash
# Nested checks under load: the stack size (VmStk) and the number of checks of each event over a
# long run of two loads, for every build given, all side by side, each on a private Xvfb:
#   errors  a period-0 absence event beside an armed 1-minute event, with a log that cannot be
#           written (every firing fails); checks are counted as openings of each event's folder
#   folder  nine period-0 events (five absence, four existence) beside an armed 1-minute event,
#           over a folder of 100,000 entries; every check fires, so checks are log lines
# Usage: bench/bench_nesting.sh [--minutes M] [--root DIR] LABEL=QUILLSTEAD...
#   e.g. bench/bench_nesting.sh before=/tmp/old/quillstead after=build-bench/quillstead
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# The folder of 100,000 entries, made once under the root and kept.
entries_of() {
    local entries=$1/nesting-100000
    if [ ! -e "$entries/.complete" ]; then
        rm -rf "$entries"
        mkdir -p "$entries"
        (cd "$entries" && seq -f 'f%06g' 0 99999 | xargs touch && touch .complete)
    fi
    echo "$entries"
}

# One load for one build: writes "VMSTK_KB_AFTER_1_MIN VMSTK_KB_AT_END END CHECKS..." to $4.
if [ "${1:-}" = --run ]; then
    load=$2 binary=$3 out=$4 seconds=$5 root=$6
    source "$here/../tests/e2e/lib.sh" "$binary"
    case $load in
    errors)
        mkdir -p "$WORK/a" "$WORK/b"
        touch "$WORK/b/other.dat"
        names=("Rider" "Minute")
        write_settings "$WORK/missing/events.log" <<EVENTS
0|Rider|1|$WORK/a/missing.dat|1||0|0|1|
1|Minute|1|$WORK/b/wanted.dat|0||1|0|1|
EVENTS
        inotifywait -q -m -e open --format '%w' "$WORK/a" "$WORK/b" >"$WORK/opens" 2>/dev/null &
        pids+=($!)
        sleep 0.5
        count() { grep -c "^$WORK/$1/\$" "$WORK/opens" || true; }
        counts() { echo "$(count a) $(count b)"; }
        ;;
    folder)
        entries=$(entries_of "$root")
        names=()
        for k in 0 1 2 3 4; do
            names+=("Absent $k")
            echo "$k|Absent $k|1|$entries/missing$k-*|1||0|0|1|"
        done >"$WORK/events"
        for k in 5 6 7 8; do
            names+=("Present $k")
            echo "$k|Present $k|1|$entries/f00000$k|0||0|0|1|"
        done >>"$WORK/events"
        names+=("Minute")
        echo "9|Minute|1|$entries/f000009|0||1|0|1|" >>"$WORK/events"
        write_settings "$WORK/events.log" <"$WORK/events"
        counts() {
            local name
            for name in "${names[@]}"; do
                grep -c ",$name," "$WORK/events.log" 2>/dev/null || true
            done | paste -sd ' '
        }
        ;;
    *) fail "unknown load $load" ;;
    esac
    start_xvfb
    start_app
    vmstk() { awk '/^VmStk:/ { print $2 }' "/proc/$APP_PID/status" 2>/dev/null || true; }
    end=alive first= last=
    for ((t = 1; t <= seconds; t++)); do
        sleep 1
        if ! kill -0 "$APP_PID" 2>/dev/null || [ -z "$(vmstk)" ]; then
            status=0
            wait "$APP_PID" || status=$?
            end="died@${t}s(status=$status)"
            break
        fi
        last=$(vmstk)
        [ "$t" -ne 60 ] || first=$last
    done
    echo "${first:--} ${last:--} $end $(counts)" >"$out"
    exit 0
fi

minutes=10
root=/tmp/quillstead-bench
builds=()
while [ $# -gt 0 ]; do
    case $1 in
    --minutes) minutes=$2; shift 2 ;;
    --root) root=$2; shift 2 ;;
    *=*) builds+=("$1"); shift ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
[ ${#builds[@]} -gt 0 ] || { echo "usage: $0 [--minutes M] [--root DIR] LABEL=QUILLSTEAD..." >&2; exit 2; }
command -v inotifywait >/dev/null || { echo "needs inotifywait (inotify-tools)" >&2; exit 2; }
mkdir -p "$root"
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

# Made before the runs start, so that no run times its making.
entries_of "$root" >/dev/null
runs=()
for build in "${builds[@]}"; do
    label=${build%%=*} binary=$(realpath "${build#*=}")
    for load in errors folder; do
        bash "$0" --run "$load" "$binary" "$results/$load.$label" $((minutes * 60)) "$root" \
            >"$results/$load.$label.log" 2>&1 &
        runs+=($!)
    done
done
for run in "${runs[@]}"; do wait "$run" || true; done

echo "Over $minutes minutes; VmStk in kB after 1 minute and at the end (or at the crash);"
echo "checks of each event, slot 0 first."
echo
echo "| load | build | VmStk 1 min | VmStk end | ended | checks per event |"
echo "|---|---|---:|---:|---|---|"
for load in errors folder; do
    for build in "${builds[@]}"; do
        label=${build%%=*}
        if [ -s "$results/$load.$label" ]; then
            read -r first last end checks <"$results/$load.$label"
            echo "| $load | $label | $first | $last | $end | $checks |"
        else
            echo "| $load | $label | (no result: $(tail -n 1 "$results/$load.$label.log")) |"
        fi
    done
done
