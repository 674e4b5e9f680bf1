#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# Memory while sounds play: each tool given runs at the same time as the others, each on a private
# Xvfb with a private PulseAudio server whose output is a null sink, with one event of period 0
# that fires at each of its checks and plays a sound of 0.2 s (a 3.2 KB WAV; a second event with a
# period of one second keeps the checks coming). The tool's resident size is read from /proc
# every 10 s for --minutes (two hours by default). Printed for each tool: the resident size at
# the start of the firings, after --settle minutes (ten by default) and at the end, the growth
# after the settling and its slope (least squares over the samples after the settling), and the
# lines of the event log, one a firing. The samples are kept in --keep DIR when given
# (LABEL.rss: seconds, kB, log lines).
# Usage: bench/bench_soundsoak.sh BENCH_BUILD_DIR [--minutes M] [--settle M] [--keep DIR]
#            LABEL=QUILLSTEAD...
#   e.g. bench/bench_soundsoak.sh build-bench before=../old/build-bench/quillstead now=build-bench/quillstead
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
usage="usage: $0 BENCH_BUILD_DIR [--minutes M] [--settle M] [--keep DIR] LABEL=QUILLSTEAD..."

# One tool's run, in a process of its own so that each has its own X server and sound server:
# prints one line "SECONDS RSS_KB LOG_LINES" per sample.
if [ "${1:-}" = --one ]; then
    seconds=$2
    source "$here/../tests/e2e/lib.sh" "$3"
    start_null_sink
    start_xvfb
    # 0.2 s of a 440 Hz tone, 16-bit mono at 8 kHz.
    /usr/bin/python3 - "$WORK/beep.wav" <<'EOF'
import math, struct, sys
data = b"".join(struct.pack("<h", int(16000 * math.sin(2 * math.pi * 440 * i / 8000)))
                for i in range(1600))
with open(sys.argv[1], "wb") as out:
    out.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " +
              struct.pack("<IHHIIHH", 16, 1, 1, 8000, 16000, 2, 16) + b"data" +
              struct.pack("<I", len(data)) + data)
EOF
    # An absence check of a name that is not there fires at each check.
    write_settings "$WORK/events.log" <<EVENTS
0|Sound|1|$WORK/never-there.*|1||0|0|1|$WORK/beep.wav
9|Keeper|1|$WORK/never-there|0||1|0|1|
EVENTS
    start_app
    wait_until 20 test -s "$WORK/events.log" || fail "no firing in 20 s: $(cat "$WORK/app.log")"
    began=$SECONDS
    while [ $((SECONDS - began)) -le "$seconds" ]; do
        kill -0 "$APP_PID" || fail "the tool ended: $(cat "$WORK/app.log")"
        echo "$((SECONDS - began)) $(awk '/^VmRSS:/ { print $2 }' "/proc/$APP_PID/status") $(wc -l <"$WORK/events.log")"
        sleep 10
    done
    exit 0
fi

build=$(cd "${1:?$usage}" && pwd)
shift
minutes=120
settle=10
keep=
labels=()
binaries=()
while [ $# -gt 0 ]; do
    case $1 in
    --minutes) minutes=$2; shift 2 ;;
    --settle) settle=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    *=*) labels+=("${1%%=*}"); binaries+=("$(realpath "${1#*=}")"); shift ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
if [ ${#labels[@]} -eq 0 ]; then
    labels=(now)
    binaries=("$build/quillstead")
fi
samples=$(mktemp -d)
trap 'rm -rf "$samples"' EXIT
runs=()
for k in "${!labels[@]}"; do
    "$0" --one $((minutes * 60)) "${binaries[$k]}" >"$samples/${labels[$k]}.rss" &
    runs+=($!)
done
for run in "${runs[@]}"; do wait "$run"; done
[ -z "$keep" ] || { mkdir -p "$keep" && cp "$samples"/*.rss "$keep"/; }

echo "a 0.2-s sound at every firing, ${minutes} min, the tools side by side; RSS in MB"
printf '%-10s %8s %10s %8s %16s %12s %9s\n' build start "at ${settle} min" end "growth after" "slope" "log lines"
for label in "${labels[@]}"; do
    awk -v label="$label" -v settle=$((settle * 60)) '
        NR == 1 { start = $2 }
        $1 >= settle && !base { base = $2 }
        $1 >= settle { n++; sx += $1; sy += $2; sxx += $1 * $1; sxy += $1 * $2 }
        { last = $2; lines = $3 }
        END {
            slope = n > 1 ? (n * sxy - sx * sy) / (n * sxx - sx * sx) * 60 : 0
            printf "%-10s %8.1f %10.1f %8.1f %13d kB %7.1f kB/min %9d\n", label, start / 1024,
                base / 1024, last / 1024, last - base, slope, lines
        }' "$samples/$label.rss"
done
