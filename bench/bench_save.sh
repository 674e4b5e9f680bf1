#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# A Save clicked while a listing is in progress: on a private Xvfb with a tray host, a period-0
# event on a FUSE share whose listing takes 10 s, beside a Keeper of one minute and a spare event
# that is not armed. Once a listing has started, the spare's line is selected, a new name typed
# into "Event name" and Save clicked (xdotool, then request_watch for the click itself); the time is from the click to the
# moment the settings file is replaced (renamed over, seen by inotify). Several saves for each
# tool given, the tools one after the other, each save inside a listing of its own. (A Save
# leaves its event unchecked; saving the Keeper would leave no timer of a positive period armed,
# and a period-0 event alone gets no ticks.)
# Usage: bench/bench_save.sh BENCH_BUILD_DIR [--saves N] LABEL=QUILLSTEAD...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
usage="usage: $0 BENCH_BUILD_DIR [--saves N] LABEL=QUILLSTEAD..."
build=$(cd "${1:?$usage}" && pwd)
shift
saves=5
labels=()
binaries=()
while [ $# -gt 0 ]; do
    case $1 in
    --saves) saves=$2; shift 2 ;;
    *=*) labels+=("${1%%=*}"); binaries+=("$(realpath "${1#*=}")"); shift ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
if [ ${#labels[@]} -eq 0 ]; then
    labels=(now)
    binaries=("$build/quillstead")
fi
source "$here/../tests/e2e/lib.sh" "${binaries[0]}"
watch=$build/bench/request_watch
ini=$XDG_CONFIG_HOME/Quillstead.ini
share=$WORK/share
server=

drop_share() {
    [ -n "$server" ] && kill "$server" 2>/dev/null || true
    fusermount3 -u -z "$share" 2>/dev/null || true
    [ -n "$server" ] && wait "$server" 2>/dev/null || true
    server=
}
trap 'drop_share; cleanup' EXIT

listings() { grep -c '^opendir' "$WORK/share.log" 2>/dev/null || true; }
more_listings_than() { [ "$(listings)" -gt "$1" ]; }
now_s() { date +%s.%N; }

start_xvfb
start_tray_host
mkdir -p "$share"
: >"$WORK/share.log"
/usr/bin/python3 "$here/../tests/slowfs.py" "$share" --entries 300 --delay-ms 10000 \
    --count "$WORK/share.log" >"$WORK/slowfs.log" 2>&1 &
server=$!
wait_until 20 file_has " $share " /proc/mounts || fail "the share did not mount"

echo "time from the click on Save to the replaced settings file, a 10-second listing running"
printf '%-8s %5s %22s %12s\n' build save "listing's age at click" "replaced ms"
for k in "${!labels[@]}"; do
    QUILLSTEAD=${binaries[$k]}
    write_settings "$WORK/events.log" <<EVENTS
0|Slow share|1|$share/*.none|0||0|0|1|
5|Spare|0|$WORK/spare|0||1|0|1|
9|Keeper|1|$WORK/never-there|0||1|0|1|
EVENTS
    start_app
    MAIN_WINDOW=$(wait_for_main_window 20)
    read -r save_x save_y <<<"${CONTROLS[sbSave]}"
    results=()
    for save in $(seq "$saves"); do
        # Each save inside a listing of its own, a second after it started.
        seen=$(listings)
        wait_until 30 more_listings_than "$seen" || fail "no listing started"
        started=$(now_s)
        sleep 1
        click_control lxEventList.5
        click_control edEventName
        xdotool key ctrl+a type "Spare $save"
        age=$(awk -v a="$started" -v b="$(now_s)" 'BEGIN { printf "%.1f s", b - a }')
        ms=$("$watch" --timeout 30 "click:$MAIN_WINDOW:$save_x:$save_y" "replaced:$ini")
        printf '%-8s %5s %22s %12s\n' "${labels[$k]}" "$save" "$age" "$ms"
        results+=("$ms")
    done
    printf '%-8s %5s %22s %12s\n' "${labels[$k]}" median "" \
        "$(printf '%s\n' "${results[@]}" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')"
    kill "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true
done
