#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# What a sound of each size costs before it plays: on a private Xvfb with a private PulseAudio
# server whose output is a null sink, an event fires at the tool's first check and plays a WAV
# file of 1 MiB to 2 GiB on the local disk (a tone throughout, so its first samples are loud).
# sound_watch.py times it from the firing's log line, which the sound's open follows at once, to
# the first loud samples at the sink. A second later the tool's memory is read from /proc: its
# resident size, its peak, and the copies of the sound it holds (files without a name, on the
# disk or in memory, from /proc/PID/fd). Each size is tried --runs times on each tool given, the
# tools in turn; the yardsticks, timed in the same run, are a bare read of the file (cat) and a
# copy of it beside it (cp). The files are made once in --root and kept; the cache home (--cache,
# default a folder in --root) is where the copies go, as XDG_CACHE_HOME.
# Usage: bench/bench_sound.sh BENCH_BUILD_DIR [--runs N] [--root DIR] [--cache DIR]
#            [--sizes "MIB ..."] LABEL=QUILLSTEAD...
#   e.g. bench/bench_sound.sh build-bench before=../old/build-bench/quillstead now=build-bench/quillstead
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
usage="usage: $0 BENCH_BUILD_DIR [--runs N] [--root DIR] [--cache DIR] [--sizes \"MIB ...\"] LABEL=QUILLSTEAD..."
build=$(cd "${1:?$usage}" && pwd)
shift
runs=3
root=/tmp/quillstead-bench
cache=
sizes="1 64 200 1024 2048"
labels=()
binaries=()
while [ $# -gt 0 ]; do
    case $1 in
    --runs) runs=$2; shift 2 ;;
    --root) root=$2; shift 2 ;;
    --cache) cache=$2; shift 2 ;;
    --sizes) sizes=$2; shift 2 ;;
    *=*) labels+=("${1%%=*}"); binaries+=("$(realpath "${1#*=}")"); shift ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
if [ ${#labels[@]} -eq 0 ]; then
    labels=(now)
    binaries=("$build/quillstead")
fi
source "$here/../tests/e2e/lib.sh" "${binaries[0]}"
if [ -z "$cache" ]; then
    cache=$root/cache
    mkdir -p "$cache"
fi
export XDG_CACHE_HOME=$cache
# The media system's plugin registry, built once and not in a try, wherever the cache home is.
export GST_REGISTRY=$root/gstreamer-registry.bin
mkdir -p "$root/sounds"

# A 16-bit mono WAV at 8 kHz of $2 MiB in all, at $1: a 440 Hz tone throughout.
make_sound() {
    /usr/bin/python3 - "$1" "$2" <<'EOF'
import math, struct, sys
path, size = sys.argv[1], int(sys.argv[2]) << 20
second = b"".join(struct.pack("<h", int(16000 * math.sin(2 * math.pi * 440 * i / 8000)))
                  for i in range(8000))
chunk = second * 1024
data = size - 44
with open(path + ".part", "wb") as out:
    out.write(b"RIFF" + struct.pack("<I", size - 8) + b"WAVEfmt " +
              struct.pack("<IHHIIHH", 16, 1, 1, 8000, 16000, 2, 16) + b"data" +
              struct.pack("<I", data))
    while data > 0:
        out.write(chunk[:data])
        data -= len(chunk)
EOF
    mv "$1.part" "$1"
}
for size in $sizes; do
    [ -s "$root/sounds/tone-$size.wav" ] || make_sound "$root/sounds/tone-$size.wav" "$size"
done

start_null_sink
start_xvfb

mib() { awk -v kb="$1" 'BEGIN { printf "%.0f", kb / 1024 }'; }
ms_since() { echo $((($(date +%s%N) - $1) / 1000000)); }

# The copies of the sound that process $1 holds: "disk MIB" or "memory MIB" for each file
# without a name it has open in the cache home or in memory (each once, however many descriptors
# lead to it), or "-".
copies() {
    local link target seen="" line
    for link in /proc/"$1"/fd/*; do
        target=$(readlink "$link" 2>/dev/null) || continue
        [[ $target == *" (deleted)" ]] || continue
        [[ $target == /memfd:quillstead-sound* || $target == "$cache"/* ]] || continue
        line=$(stat -L -c '%i %s' "$link" 2>/dev/null) || continue
        [[ " $seen " == *" ${line%% *} "* ]] && continue
        seen+=" ${line%% *}"
        if [[ $target == /memfd:* ]]; then echo -n "memory "; else echo -n "disk "; fi
        echo -n "$((${line##* } >> 20)) "
    done
    [ -n "$seen" ] || echo -n "-"
}

# One try: prints "MS RSS_MB PEAK_MB COPIES".
try_sound() {
    local file=$1 ms rss peak held
    write_settings "$WORK/events.log" <<EVENTS
0|Sound|1|$XDG_CONFIG_HOME/*.ini|0||0|0|0|$file
3|Keeper|1|$WORK/never-there|0||60|0|1|
EVENTS
    rm -f "$WORK/events.log"
    /usr/bin/python3 "$here/sound_watch.py" "$WORK/events.log" 120 >"$WORK/watch" 2>&1 &
    local watcher=$!
    wait_until 10 file_has '^ready$' "$WORK/watch" || fail "sound_watch.py did not start: $(cat "$WORK/watch")"
    (cd "$WORK" && exec "$QUILLSTEAD") >"$WORK/app.log" 2>&1 &
    APP_PID=$!
    wait "$watcher" || true
    ms=$(sed -n 2p "$WORK/watch")
    sleep 1
    rss=$(awk '/^VmRSS/ { print $2 }' /proc/$APP_PID/status)
    peak=$(awk '/^VmHWM/ { print $2 }' /proc/$APP_PID/status)
    held=$(copies "$APP_PID")
    kill -TERM "$APP_PID"
    wait_until 20 not kill -0 "$APP_PID" || kill -KILL "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true
    echo "$ms $(mib "$rss") $(mib "$peak") $held"
}

# A warm-up start builds the media system's registry and fills the page cache.
QUILLSTEAD=${binaries[0]} try_sound "$root/sounds/tone-$(awk '{ print $1 }' <<<"$sizes").wav" >/dev/null

echo "sound files on $(df --output=source "$root/sounds" | tail -n 1), copies to $cache"
echo "ms from the firing's log line to the first loud samples at the sink; memory a second later"
printf '%7s %-10s %4s %10s %8s %8s  %s\n' MiB build try "ms" "RSS MB" "peak MB" "copies held (MiB)" |
    tee "$WORK/rows"
for size in $sizes; do
    file=$root/sounds/tone-$size.wav
    for try in $(seq "$runs"); do
        for k in "${!labels[@]}"; do
            QUILLSTEAD=${binaries[$k]}
            read -r ms rss peak held <<<"$(try_sound "$file")"
            printf '%7s %-10s %4s %10s %8s %8s  %s\n' "$size" "${labels[$k]}" "$try" "$ms" "$rss" \
                "$peak" "$held" | tee -a "$WORK/rows"
        done
        began=$(date +%s%N)
        cat "$file" >/dev/null
        printf '%7s %-10s %4s %10s\n' "$size" cat "$try" "$(ms_since "$began")" | tee -a "$WORK/rows"
        began=$(date +%s%N)
        cp --sparse=never "$file" "$root/sounds/copy.wav"
        printf '%7s %-10s %4s %10s\n' "$size" cp "$try" "$(ms_since "$began")" | tee -a "$WORK/rows"
        rm -f "$root/sounds/copy.wav"
    done
done
echo
echo "    MiB build      median ms  median RSS MB  median peak MB  copies held"
awk 'NR > 1 {
        key = $1 " " $2
        if (!(key in n)) order[++keys] = key
        n[key]++
        ms[key, n[key]] = $4; rss[key, n[key]] = $5; peak[key, n[key]] = $6
        held = ""
        for (i = 7; i <= NF; i++) held = held " " $i
        copies[key] = held
    }
    function median(a, key, count,    i, j, v, t) {
        for (i = 1; i <= count; i++) v[i] = a[key, i]
        for (i = 1; i <= count; i++)
            for (j = i + 1; j <= count; j++)
                if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
        return v[int((count + 1) / 2)]
    }
    END {
        for (k = 1; k <= keys; k++) {
            key = order[k]
            split(key, part, " ")
            printf "%7s %-10s %10s %14s %15s %s\n", part[1], part[2], median(ms, key, n[key]),
                median(rss, key, n[key]), median(peak, key, n[key]), copies[key]
        }
    }' "$WORK/rows"
