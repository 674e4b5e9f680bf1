# Shared pieces of the end-to-end stories: a private X server, a tray host, a temporary home
# for the settings, and the tool itself. Source it; every script then cleans up on exit.
set -euo pipefail

QUILLSTEAD=${1:?usage: $0 PATH_TO_QUILLSTEAD}
WORK=$(mktemp -d)
export XDG_CONFIG_HOME=$WORK/config
export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export DBUS_SESSION_BUS_ADDRESS=disabled:
unset QT_QPA_PLATFORM
pids=()

cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Waits up to $2 seconds (default 10) for the command in $1 to succeed.
wait_until() {
    local deadline=$((SECONDS + ${2:-10}))
    until eval "$1" >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}

start_xvfb() {
    local n
    for n in $(seq 90 199); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
        pids+=($!)
        export DISPLAY=":$n"
        if wait_until "xdpyinfo" 10; then
            return 0
        fi
        fail "Xvfb did not start on :$n"
    done
    fail "no free X display"
}

start_tray_host() {
    trayer --edge top --align right --widthtype pixel --width 200 --height 28 \
        --transparent false --tint 0x808080 >"$WORK/trayer.log" 2>&1 &
    pids+=($!)
    sleep 0.5
}

# Starts the tool in the folder given as $1 (default $WORK); sets APP_PID.
start_app() {
    (cd "${1:-$WORK}" && exec "$QUILLSTEAD") >"$WORK/app.log" 2>&1 &
    APP_PID=$!
    pids+=($APP_PID)
}

# The id of the visible top-level window whose title is exactly $1.
window_id() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}

wait_for_window() {
    wait_until "[ -n \"\$(window_id '$1')\" ]" "${2:-10}" || fail "window '$1' did not appear"
    window_id "$1"
}

# Waits up to $2 seconds (default 10) until the file $1 has stayed the same for a second: a save
# rewrites the settings file once for every key it writes, so its first lines land early.
wait_for_settled() {
    local deadline=$((SECONDS + ${2:-10})) before after
    while [ $SECONDS -lt $deadline ]; do
        before=$(cksum <"$1" 2>/dev/null) || before=
        sleep 1
        after=$(cksum <"$1" 2>/dev/null) || after=
        [ -n "$before" ] && [ "$before" = "$after" ] && return 0
    done
    fail "$1 did not settle"
}

# Waits up to $1 seconds for the tool to end; fails when it is still running.
wait_for_exit() {
    wait_until "! kill -0 $APP_PID" "${1:-10}" || fail "the tool did not end"
}

# Writes the settings file: the common section, then one event section for each line of
# events given on standard input, "slot|name|autostart|file|mode|action|period|box|cycled|play",
# and an empty section for every other slot.
write_settings() {
    local log=$1 autotray=${2:-0} file=$XDG_CONFIG_HOME/Quillstead.ini
    local -A lines=()
    local slot rest
    while IFS='|' read -r slot rest; do
        [ -n "$slot" ] && lines[$slot]=$rest
    done
    printf '[Quillstead]\nLogFileName=%s\nAutoTray=%s\n' "$log" "$autotray" >"$file"
    for slot in 0 1 2 3 4 5 6 7 8 9; do
        if [ -n "${lines[$slot]:-}" ]; then
            local -a f
            IFS='|' read -r -a f <<<"${lines[$slot]}|"
            printf '[Event%d]\nCount=10\n' "$slot" >>"$file"
            printf 'Item0=%s\nItem1=%s\nItem2=%s\nItem3=%s\nItem4=%s\nItem5=%s\nItem6=%s\nItem7=%s\nItem8=%s\nItem9=\n' \
                "${f[0]}" "${f[1]}" "${f[2]}" "${f[3]}" "${f[4]}" "${f[5]}" "${f[6]}" "${f[7]}" "${f[8]:-}" >>"$file"
        else
            printf '[Event%d]\nCount=0\n' "$slot" >>"$file"
        fi
    done
}

# Clicks (button $3, default 1) at x $1, y $2 of the main window's client area, which starts
# below its 19-pixel menu bar.
click_client() {
    local id
    id=$(window_id Quillstead)
    xdotool mousemove --window "$id" "$1" $(($2 + 19)) click "${3:-1}"
}

# How many visible top-level windows have exactly the title $1.
window_count() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l
}
