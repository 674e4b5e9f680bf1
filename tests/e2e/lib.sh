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
    # The server picks a free display itself and writes its number, so parallel runs never meet.
    # Without -noreset it resets when its last client, the readiness probe, leaves, and refuses
    # a client that connects during the reset.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    pids+=($!)
    wait_until "[ -s '$WORK/display' ]" 10 || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    export DISPLAY=":$(head -n 1 "$WORK/display")"
    wait_until "xdpyinfo" 10 || fail "Xvfb on $DISPLAY does not answer"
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

# Whether the window $1 is mapped (shown) on the screen.
is_mapped() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# Whether the window $1 gets a taskbar button: an ordinary window that is nobody's transient
# and does not ask to be left out of the taskbar.
in_taskbar() {
    local props
    props=$(xprop -id "$1" WM_TRANSIENT_FOR _NET_WM_STATE _NET_WM_WINDOW_TYPE 2>/dev/null) || return 1
    grep -q 'WM_TRANSIENT_FOR:  not found' <<<"$props" &&
        ! grep -q '_NET_WM_STATE_SKIP_TASKBAR' <<<"$props" &&
        grep -q '_NET_WM_WINDOW_TYPE_NORMAL' <<<"$props"
}

# The tool's icon window inside the tray host, empty while it has not embedded.
tray_icon_id() {
    local panel
    panel=$(xdotool search --classname '^panel$' 2>/dev/null | head -n 1)
    [ -n "$panel" ] || return 0
    xwininfo -tree -id "$panel" 2>/dev/null | awk '/"Quillstead"/ && !found { print $1; found = 1 }'
}

wait_for_tray_icon() {
    wait_until '[ -n "$(tray_icon_id)" ]' "${1:-10}" || fail "the tray icon did not embed"
    tray_icon_id
}

# Clicks mouse button $1 ($2 times, default once) in the middle of the tray icon.
click_tray_icon() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$(tray_icon_id)")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click --repeat "${2:-1}" --delay 80 "$1"
}

# Records every top-level window that is shown or hidden from now on, so that a story can tell
# what happened even to a window that was shown only briefly.
watch_maps() {
    xev -root -event substructure >"$WORK/maps.log" 2>&1 &
    pids+=($!)
    sleep 0.3
}

# The ordinary top-level windows shown since watch_maps, in order, as 0x... ids.
mapped_windows() {
    awk '/^MapNotify/ { map = 1; next }
         map && /override NO/ { sub(/,$/, "", $4); print $4 }
         { map = 0 }' "$WORK/maps.log" | awk '!seen[$0]++'
}

# What happened to window $1 (a 0x... id) since watch_maps: "map", "unmap", ... in order. The
# copies of the events that a client sends the root window itself are left out.
map_history() {
    awk -v id="$1" '/synthetic YES/ { kind = ""; next }
                    /^MapNotify/ { kind = "map"; next }
                    /^UnmapNotify/ { kind = "unmap"; next }
                    kind && $4 == id "," { printf "%s%s", sep, kind; sep = " " }
                    { kind = "" }' "$WORK/maps.log"
}

# The tool's open pop-up menus: its override-redirect windows other than the tray icon.
popup_menus() {
    local icon w
    icon=$(tray_icon_id)
    for w in $(xdotool search --onlyvisible --class quillstead 2>/dev/null); do
        [ "$(printf '0x%x' "$w")" = "$icon" ] && continue
        if xwininfo -id "$w" | grep -q 'Override Redirect State: yes'; then echo "$w"; fi
    done
}

# Opens the tray menu with a right click and picks an item with the keys given.
tray_menu() {
    click_tray_icon 3
    wait_until '[ -n "$(popup_menus)" ]' 5 || fail "the tray menu did not open"
    xdotool key "$@"
    wait_until '[ -z "$(popup_menus)" ]' 5 || fail "the tray menu did not close"
}

# Picks from the menu bar of window $1 with the keyboard: Alt opens the bar at its first menu,
# then the keys given.
menu_bar() {
    local window=$1
    shift
    xdotool windowfocus --sync "$window"
    xdotool key alt "$@"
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
