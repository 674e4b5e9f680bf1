# SPDX-License-Identifier: GPL-3.0-or-later

# Shared pieces of the end-to-end stories: a private X server, a tray host, a temporary home
# for the settings, and the tool itself. Source it; every script then cleans up on exit.
set -euo pipefail

QUILLSTEAD=${1:?usage: $0 PATH_TO_QUILLSTEAD [PATH_TO_WINDOW_PING]}
# The helper that pings a window as a desktop does, built beside the tool's tests.
WINDOW_PING=${2:-$(dirname "$QUILLSTEAD")/tests/window_ping}
WORK=$(mktemp -d)
export XDG_CONFIG_HOME=$WORK/config
export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export DBUS_SESSION_BUS_ADDRESS=disabled:
unset QT_QPA_PLATFORM
pids=()

# Put before a program started in the background: it ends with the story, even with a story that
# is killed and so never cleans up.
WITH_STORY=(setpriv --pdeathsig KILL --)

# No call of xdotool may hold a story for ever: "windowfocus --sync" waits until the window has
# the focus, which a window manager may never give.
XDOTOOL=$(type -P xdotool) || XDOTOOL=xdotool
xdotool() {
    timeout 20 "$XDOTOOL" "$@"
}

# Process groups ended as a whole: services that start helpers of their own.
groups=()

# Ends everything the story has started, as at its end; a story that sets up a second desktop
# calls it in between.
stop_started() {
    local pid deadline=$((SECONDS + 10))
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${groups[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
    # What has not ended after ten seconds is killed, so a stuck process never holds the story.
    for pid in "${pids[@]}" "${groups[@]}"; do
        while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
        kill -KILL "$pid" 2>/dev/null || true
    done
    for pid in "${groups[@]}"; do kill -KILL -- "-$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}" "${groups[@]}"; do wait "$pid" 2>/dev/null || true; done
    pids=()
    groups=()
}

cleanup() {
    # First: a process stuck in a share's request cannot end while the share's server lives.
    drop_share
    stop_started
    rm -rf "$WORK"
}
trap cleanup EXIT

# The story's own standard error, kept for fail: a check that wait_until runs has its output
# thrown away.
exec 9>&2
fail() {
    echo "FAIL: $*" >&9
    exit 1
}

# wait_until SECONDS COMMAND [ARGUMENTS...]: runs the command until it succeeds, for up to the
# given seconds; fails when it never does. The command runs as given, never through eval, so a
# condition that needs more than one command is a small function of the story's.
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}

# Negates a command, for wait_until: wait_until 5 not is_mapped "$id".
not() {
    ! "$@"
}

# Whether the file $2 has a line matching the extended regular expression $1. grep reads to the
# end (no -q), so a writer before it in a pipe never dies of SIGPIPE under pipefail.
file_has() {
    grep -E -e "$1" -- "$2" >/dev/null 2>&1
}

# Whether at least $2 visible windows (exactly $3 when $1 is "exactly") carry the title $3.
windows_titled() {
    local count
    count=$(window_count "$3")
    case $1 in
    exactly) [ "$count" -eq "$2" ] ;;
    at-least) [ "$count" -ge "$2" ] ;;
    esac
}

start_xvfb() {
    # The server picks a free display itself and writes its number, so parallel runs never meet.
    # Without -noreset it resets when its last client, the readiness probe, leaves, and refuses
    # a client that connects during the reset.
    rm -f "$WORK/display"
    "${WITH_STORY[@]}" Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    pids+=($!)
    wait_until 10 test -s "$WORK/display" || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    export DISPLAY=":$(sed -n 1p "$WORK/display")"
    wait_until 10 xdpyinfo || fail "Xvfb on $DISPLAY does not answer"
}

# A private PulseAudio server whose one output is a null sink (nullsink), as the tests' NullSink
# starts it; the programs started afterwards play to it.
start_null_sink() {
    local sink=$WORK/sink
    mkdir -p "$sink/runtime" "$sink/home"
    chmod 700 "$sink/runtime"
    HOME=$sink/home XDG_CONFIG_HOME=$sink/home XDG_RUNTIME_DIR=$sink/runtime PULSE_COOKIE=$sink/cookie \
        "${WITH_STORY[@]}" pulseaudio --daemonize=no -n --exit-idle-time=-1 --use-pid-file=no --log-level=error \
        "--load=module-native-protocol-unix socket=$sink/pulse.sock auth-anonymous=1" \
        --load="module-null-sink sink_name=nullsink" >"$WORK/pulse.log" 2>&1 &
    pids+=($!)
    wait_until 10 test -S "$sink/pulse.sock" || fail "pulseaudio did not start: $(cat "$WORK/pulse.log")"
    export PULSE_SERVER=unix:$sink/pulse.sock PULSE_COOKIE=$sink/cookie
}

# A private session bus with the accessibility bus on it, and Qt's accessibility switched on, so
# the tool started afterwards shows its widgets to assistive tools (atspi_tree.py reads them).
start_accessibility() {
    start_session_bus
    # In a group of its own: the launcher starts the accessibility bus and, on demand, the
    # registry, which end with it.
    "${WITH_STORY[@]}" setsid /usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/atspi.log" 2>&1 &
    groups+=($!)
    wait_until 10 accessibility_bus_answers || fail "the accessibility bus did not start: $(cat "$WORK/atspi.log")"
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    # Qt's AT-SPI bridge copies every key event (88 bytes, a QKeyEvent) and frees the copy once
    # the registry has answered for it; the copy of the key that ends the tool is still waiting
    # when a loaded machine ends it first. The fast unwinder names only Qt Gui, so only these
    # stories let the sanitizer pass over leaks there.
    if [[ ${LSAN_OPTIONS:-} =~ suppressions=([^:]*) ]]; then
        { cat "${BASH_REMATCH[1]}"; echo 'leak:libQt6Gui.so'; } >"$WORK/lsan.supp"
        export LSAN_OPTIONS=${LSAN_OPTIONS/"${BASH_REMATCH[0]}"/suppressions=$WORK/lsan.supp}
    fi
}

accessibility_bus_answers() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress
}

# Whether the tool's accessibility tree has an object of role $1 named $2, labelled by $3 when
# given, inside a window whose title matches the extended regular expression $4 when given.
accessible_has() {
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/atspi_tree.py" quillstead 5 >"$WORK/tree.txt" 2>/dev/null ||
        return 1
    awk -F '\t' -v role="$1" -v name="$2" -v label="${3-}" -v window="${4-}" '
        $2 == role && $3 == name && (label == "" || $4 == label) &&
            (window == "" || $1 ~ ("^application:[^>]* > [a-z ]+:" window " >")) { found = 1 }
        END { exit !found }' "$WORK/tree.txt"
}

# The objects of the tool's accessibility tree that say they have the focus, as role:name, one a
# line.
focused_objects() {
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/atspi_tree.py" quillstead 5 >"$WORK/tree.txt" 2>/dev/null ||
        return 1
    awk -F '\t' '("," $5 ",") ~ /,focused,/ { print $2 ":" $3 }' "$WORK/tree.txt"
}

# Column $1 of atspi_tree.py's line for the tool's first object of role $2 named $3.
accessible_column() {
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/atspi_tree.py" quillstead 5 >"$WORK/tree.txt" 2>/dev/null ||
        return 1
    awk -F '\t' -v column="$1" -v role="$2" -v name="$3" '$2 == role && $3 == name { print $column; exit }' "$WORK/tree.txt"
}

# The states of the tool's first object of role $1 named $2, separated by commas.
accessible_states() {
    accessible_column 5 "$@"
}

# The value of the tool's first object of role $1 named $2, its least and its greatest.
accessible_value() {
    accessible_column 6 "$@"
}

# Whether exactly one object, $1 (role:name), has the focus.
focus_is() {
    [ "$(focused_objects)" = "$1" ]
}

# Starts a listener on the accessibility bus that writes the state changes and focus events
# stories wait for into $WORK/heard.log (atspi_events.py says how).
start_listening() {
    "${WITH_STORY[@]}" /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/atspi_events.py" >"$WORK/heard.log" 2>&1 &
    pids+=($!)
    wait_until 10 file_has '^ready$' "$WORK/heard.log" ||
        fail "the accessibility listener did not start: $(cat "$WORK/heard.log")"
}

# How many lines the listener has written so far: where to look from for what comes next.
heard_so_far() {
    wc -l <"$WORK/heard.log"
}

# The number of the first line after line $1 of the listener's log that tells the event $2 of the
# object $3 (role:name) with the detail $4; fails when there is none.
heard_line() {
    awk -F '\t' -v from="$1" -v type="$2" -v object="$3" -v detail="$4" '
        NR > from && $1 == type && $2 ":" $3 == object && $4 == detail { print NR; found = 1; exit }
        END { exit !found }' "$WORK/heard.log"
}

# Starts an XEmbed tray host; sets TRAY_HOST_PID.
start_tray_host() {
    "${WITH_STORY[@]}" trayer --edge top --align right --widthtype pixel --width 200 --height 28 \
        --transparent false --tint 0x808080 >"$WORK/trayer.log" 2>&1 &
    TRAY_HOST_PID=$!
    pids+=($TRAY_HOST_PID)
    wait_until 10 tray_host_ready || fail "the tray host did not start: $(cat "$WORK/trayer.log")"
}

# Starts tint2 with a taskbar along the bottom edge whose buttons are plain boxes, so that
# taskbar can read them: black behind, green for a button, red for one asking for attention.
start_tint2() {
    local background
    : >"$WORK/tint2rc"
    for background in '#000000' '#00ff00' '#ff0000'; do
        printf 'rounded = 0\nborder_width = 0\nbackground_color = %s 100\n' "$background" >>"$WORK/tint2rc"
    done
    cat >>"$WORK/tint2rc" <<'EOF'
panel_items = T
panel_position = bottom center horizontal
panel_size = 100% 30
panel_background_id = 1
taskbar_padding = 4 4 8
task_text = 0
task_icon = 0
task_maximum_size = 60 22
task_background_id = 2
task_active_background_id = 2
task_iconified_background_id = 2
task_urgent_background_id = 3
urgent_nb_of_blink = 100000
EOF
    "${WITH_STORY[@]}" tint2 -c "$WORK/tint2rc" >"$WORK/tint2.log" 2>&1 &
    pids+=($!)
}

# tint2's buttons from left to right, a letter each: T for one drawn as usual, U for one asking
# for attention (it blinks). Read along a row above the middle, where the buttons are alone.
taskbar() {
    import -window root "$WORK/screen.png" 2>/dev/null || return 1
    convert "$WORK/screen.png" -crop 1024x1+0+742 +repage -fuzz 20% -fill lime -opaque lime \
        -fill red -opaque red txt:- |
        awk 'NR > 1 { colour = $4 == "lime" ? "T" : $4 == "red" ? "U" : ""
                      if (colour != last && colour != "") printf "%s", colour; last = colour }'
}

taskbar_is() {
    [ "$(taskbar)" = "$1" ]
}

# Ends the tray host as a crash would.
kill_tray_host() {
    kill -KILL "$TRAY_HOST_PID"
    wait "$TRAY_HOST_PID" 2>/dev/null || true
    wait_until 10 not tray_host_ready || fail "the tray host's panel stayed"
}

# Whether the tray host's panel window is there.
tray_host_ready() {
    [ -n "$(xdotool search --classname '^panel$' 2>/dev/null)" ]
}

# Starts openbox, a window manager that draws frames and closes the active window on Alt+F4.
start_openbox() {
    "${WITH_STORY[@]}" openbox >"$WORK/openbox.log" 2>&1 &
    pids+=($!)
    wait_until 10 wm_running || fail "openbox did not start: $(cat "$WORK/openbox.log")"
}

wm_running() {
    [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]]
}
# Starts the tool in the folder given as $1 (default $WORK); sets APP_PID.
start_app() {
    (cd "${1:-$WORK}" && exec "${WITH_STORY[@]}" "$QUILLSTEAD") >"$WORK/app.log" 2>&1 &
    APP_PID=$!
    pids+=($APP_PID)
}

# The id of the visible top-level window whose title is exactly $1. (sed reads to the end, where
# head would leave the writer to die of SIGPIPE.)
window_id() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | sed -n 1p
}

has_window() {
    [ -n "$(window_id "$1")" ]
}

wait_for_window() {
    wait_until "${2:-10}" has_window "$1" || fail "window '$1' did not appear"
    window_id "$1"
}

# Waits for the main window; sets MAIN_WINDOW, the window click_control clicks by default.
wait_for_main_window() {
    # Not through $(wait_for_window ...): a failure inside it would be lost, and with it the
    # caller's, which is often itself X=$(wait_for_main_window). The id is taken by the check
    # that found the window: one looked up after it may be gone, hidden at once by Autotray.
    wait_until "${1:-20}" main_window_shown || fail "window 'Quillstead' did not appear"
    echo "$MAIN_WINDOW"
}
main_window_shown() {
    MAIN_WINDOW=$(window_id Quillstead)
    [ -n "$MAIN_WINDOW" ]
}

# Whether the main window is there, shown or hidden; its id is then in MAIN_WINDOW. The id is
# taken by the check that found it: a second lookup while Autotray hides it can miss it.
main_window_exists() {
    MAIN_WINDOW=$(main_window_id)
}
# The main window's id, shown or hidden: of the windows titled Quillstead, the one typed normal
# (the About box is a dialog, Qt's own helper windows have no type).
main_window_id() {
    local w
    for w in $(xdotool search --name '^Quillstead$' 2>/dev/null); do
        if xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_NORMAL'; then
            echo "$w"
            return 0
        fi
    done
    return 1
}

# Waits up to $2 seconds (default 10) until the file $1 has stayed the same for a second: the
# story cannot see when the tool runs a save, which replaces the file at once.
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
    wait_until "${1:-10}" not kill -0 "$APP_PID" || fail "the tool did not end"
}

# Whether the window $1 is mapped (shown) on the screen.
is_mapped() {
    local info
    # Without an id xwininfo would wait for a click on the window to describe.
    [ -n "$1" ] || fail "is_mapped: no window id"
    info=$(xwininfo -id "$1" 2>/dev/null) || return 1
    grep -q 'Map State: IsViewable' <<<"$info"
}

# Sets X, Y, WIDTH and HEIGHT to the place and size of window $1 on the screen.
window_geometry() {
    local key value
    while IFS='=' read -r key value; do
        case $key in
        X | Y | WIDTH | HEIGHT) printf -v "$key" '%s' "$value" ;;
        esac
    done < <(xdotool getwindowgeometry --shell "$1")
}

# Whether the window $1 gets a taskbar button: an ordinary window or a dialog that is nobody's
# transient and does not ask to be left out of the taskbar.
in_taskbar() {
    local props
    props=$(xprop -id "$1" WM_TRANSIENT_FOR _NET_WM_STATE _NET_WM_WINDOW_TYPE 2>/dev/null) || return 1
    grep -q 'WM_TRANSIENT_FOR:  not found' <<<"$props" &&
        ! grep -q '_NET_WM_STATE_SKIP_TASKBAR' <<<"$props" &&
        grep -qE '_NET_WM_WINDOW_TYPE_(NORMAL|DIALOG)' <<<"$props"
}

# The tool's icon window inside the tray host, empty while it has not embedded.
tray_icon_id() {
    local panel
    panel=$(xdotool search --classname '^panel$' 2>/dev/null | sed -n 1p)
    [ -n "$panel" ] || return 0
    xwininfo -tree -id "$panel" 2>/dev/null | awk '/"Quillstead"/ && !found { print $1; found = 1 }'
}

has_tray_icon() {
    [ -n "$(tray_icon_id)" ]
}

wait_for_tray_icon() {
    wait_until "${1:-10}" has_tray_icon || fail "the tray icon did not embed"
    tray_icon_id
}

# Clicks mouse button $1 ($2 times, default once) in the middle of the tray icon.
click_tray_icon() {
    local X Y WIDTH HEIGHT
    window_geometry "$(tray_icon_id)"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click --repeat "${2:-1}" --delay 80 "$1"
}

# Records every top-level window that is shown or hidden from now on, so that a story can tell
# what happened even to a window that was shown only briefly.
watch_maps() {
    "${WITH_STORY[@]}" xev -root -event substructure -event property >"$WORK/maps.log" 2>&1 &
    pids+=($!)
    # It listens once a change of a root property of ours shows in its output.
    wait_until 10 xev_listens || fail "xev did not start"
}

xev_listens() {
    xprop -root -f _QUILLSTEAD_TEST 8s -set _QUILLSTEAD_TEST 1 && file_has _QUILLSTEAD_TEST "$WORK/maps.log"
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

any_window_mapped() {
    [ -n "$(mapped_windows)" ]
}

# Whether map_history of window $1 is $2.
history_is() {
    [ "$(map_history "$1")" = "$2" ]
}

# The tool's open pop-up menus: its override-redirect windows other than the tray icon.
popup_menus() {
    local icon w
    icon=$(tray_icon_id)
    for w in $(xdotool search --onlyvisible --class quillstead 2>/dev/null); do
        [ "$(printf '0x%x' "$w")" = "$icon" ] && continue
        if grep -q 'Override Redirect State: yes' <<<"$(xwininfo -id "$w")"; then echo "$w"; fi
    done
}

has_popup_menu() {
    [ -n "$(popup_menus)" ]
}

# Opens the tray menu with a right click and picks an item with the keys given. A press that
# comes right after a menu closed can be lost, so the click is tried again until the menu shows.
tray_menu() {
    open_tray_menu
    xdotool key "$@"
    wait_until 5 not has_popup_menu || fail "the tray menu did not close"
}

open_tray_menu() {
    local try
    for try in 1 2 3; do
        click_tray_icon 3
        wait_until 5 has_popup_menu && break
    done
    has_popup_menu || fail "the tray menu did not open"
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

# Where the controls are, as x and y inside their window: the main window's controls lie in its
# client area below the 19-pixel menu bar, the editor's in Panel1 at 232,4 of that area, the
# common settings in Panel2 at 8,192. lxEventList.N is line N of the event list, lxEventList.N.box
# its check box; rbFileExists.N is the N-th button of the radio group.
declare -A CONTROLS=(
    [edEventName]="$((232 + 120)) $((19 + 4 + 22))"
    [edFileName]="$((232 + 120)) $((19 + 4 + 78))"
    [rbFileExists.0]="$((232 + 110)) $((19 + 4 + 112))"
    [rbFileExists.1]="$((232 + 190)) $((19 + 4 + 112))"
    [edPeriod]="$((232 + 100)) $((19 + 4 + 146))"
    [cbMessageBox]="$((232 + 200)) $((19 + 4 + 146))"
    [sbSave]="$((232 + 250)) $((19 + 4 + 248))"
    [edLogName]="$((8 + 100)) $((19 + 192 + 30))"
    [cbAutoTray]="$((8 + 20)) $((19 + 192 + 62))"
    [sbStopPlay]="$((8 + 160)) $((19 + 192 + 60))"
    # The notification window's Clear and the About box's OK.
    [sbClearMsg]="30 14"
    [sbOK]="157 188"
)
for line in 0 1 2 3 4 5 6 7 8 9; do
    CONTROLS[lxEventList.$line]="80 $((19 + 11 + 13 * line))"
    CONTROLS[lxEventList.$line.box]="16 $((19 + 11 + 13 * line))"
done
unset line

# click_control NAME [BUTTON] [WINDOW]: clicks the control NAME of the CONTROLS table with mouse
# button BUTTON (default 1) in WINDOW (default the main window).
click_control() {
    local place=${CONTROLS[$1]:-} window=${3:-${MAIN_WINDOW:-$(window_id Quillstead)}}
    [ -n "$place" ] || fail "no place known for the control $1"
    # shellcheck disable=SC2086 # the place is two numbers
    xdotool mousemove --window "$window" $place click "${2:-1}"
}

# How many visible top-level windows have exactly the title $1.
window_count() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l
}

# A private D-Bus session bus for the story.
start_session_bus() {
    # The address of a bus started earlier in the story must not answer for this one.
    rm -f "$WORK/bus"
    "${WITH_STORY[@]}" dbus-daemon --session --nofork --nopidfile --print-address=3 \
        3>"$WORK/bus" >"$WORK/bus.log" 2>&1 &
    pids+=($!)
    wait_until 10 test -s "$WORK/bus" || fail "dbus-daemon did not start: $(cat "$WORK/bus.log")"
    DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$WORK/bus")
    export DBUS_SESSION_BUS_ADDRESS
}

# Starts a D-Bus tray (StatusNotifierWatcher and host in one, as a panel is) on the session bus;
# sets SNI_HOST_PID. Its log names each item that registers.
start_sni_host() {
    # Emptied here, before the host starts: a log of an earlier host must not answer for it.
    : >"$WORK/sni.log"
    "${WITH_STORY[@]}" /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/sni_watcher.py" >>"$WORK/sni.log" 2>&1 &
    SNI_HOST_PID=$!
    pids+=($SNI_HOST_PID)
    wait_until 10 file_has '^ready' "$WORK/sni.log" ||
        fail "the D-Bus tray did not start: $(cat "$WORK/sni.log")"
}

kill_sni_host() {
    kill -KILL "$SNI_HOST_PID"
    wait "$SNI_HOST_PID" 2>/dev/null || true
}

# The bus name of the last item that registered with the D-Bus tray.
sni_item() {
    awk '$1 == "item" { name = $2 } END { print name }' "$WORK/sni.log"
}

# Clicks the D-Bus tray item $1 with the left button $2 times (default once), as a host does.
sni_click() {
    local n
    for ((n = 0; n < ${2:-1}; n++)); do
        dbus-send --session --type=method_call --dest="$1" /StatusNotifierItem \
            org.kde.StatusNotifierItem.Activate int32:0 int32:0
    done
}

# The property $2 of the D-Bus tray item $1, as dbus-send prints it.
sni_property() {
    dbus-send --session --print-reply=literal --dest="$1" /StatusNotifierItem \
        org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierItem "string:$2"
}

# Uses the menu of the D-Bus tray item $1 as a panel does: writes its labels, one a line, or with
# $2 clicks the item labelled $2.
sni_menu() {
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/sni_menu.py" "$@"
}

# The bus names of the items registered with the session's StatusNotifierWatcher, one a line.
registered_items() {
    dbus-send --session --print-reply=literal --dest=org.kde.StatusNotifierWatcher \
        /StatusNotifierWatcher org.freedesktop.DBus.Properties.Get \
        string:org.kde.StatusNotifierWatcher string:RegisteredStatusNotifierItems 2>/dev/null |
        tr -s ' ' '\n' | grep -v -x -E 'variant|array|\[|\]|' | sed 's|/.*||'
}

# Whether the tool's process has an item registered with the session's StatusNotifierWatcher.
tool_registered() {
    local name pid
    for name in $(registered_items); do
        pid=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus / \
            org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" 2>/dev/null |
            awk '{ print $2 }')
        [ "$pid" = "$APP_PID" ] && return 0
    done
    return 1
}

# Where a panel along the top edge of the screen shows the tool's dish: the box, as
# WIDTHxHEIGHT+X+Y, of the pixels in its top 40 rows that have one of the colours given
# (default the normal picture's silver and the lit one's yellow); empty while there are none.
dish_in_panel() {
    local colour box found=()
    [ $# -gt 0 ] || set -- '#C0C0C0' '#FFFF00'
    for colour in "$@"; do found+=(-opaque "$colour"); done
    import -window root "$WORK/screen.png" 2>/dev/null || return 0
    # The colours found turn magenta, everything else black.
    box=$(convert "$WORK/screen.png" -crop 1024x40+0+0 +repage -fill '#FF00FF' "${found[@]}" \
        -fill black +opaque '#FF00FF' -format '%@' info: 2>/dev/null)
    case $box in 0x0+*) ;; *) echo "$box" ;; esac
}

dish_shows() {
    [ -n "$(dish_in_panel "$@")" ]
}

# Clicks mouse button $1 ($2 times, default once) in the middle of the dish in the top panel.
click_dish() {
    local box width height x y
    box=$(dish_in_panel)
    [ -n "$box" ] || fail "no dish in the panel"
    IFS='x+' read -r width height x y <<<"$box"
    xdotool mousemove $((x + width / 2)) $((y + height / 2)) click --repeat "${2:-1}" --delay 80 "$1"
}

# A share served over FUSE by tests/slowfs.py at $SHARE, with the options given; sets SHARE_SERVER.
# Each request it leaves waiting forever is noted in $WORK/hangs. Stories that serve one call
# need_fuse first.
SHARE=$WORK/share
SHARE_SERVER=
serve_share() {
    mkdir -p "$SHARE"
    rm -f "$WORK/hangs"
    "${WITH_STORY[@]}" /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/../slowfs.py" "$SHARE" --hangs "$WORK/hangs" \
        "$@" >"$WORK/slowfs.log" 2>&1 &
    SHARE_SERVER=$!
    wait_until 20 file_has " $SHARE " /proc/mounts ||
        fail "the share did not mount: $(cat "$WORK/slowfs.log")"
}

# A request the server never answers ends only when the server dies; the mount goes before its
# folder.
drop_share() {
    [ -n "$SHARE_SERVER" ] || return 0
    kill -KILL "$SHARE_SERVER" 2>/dev/null || true
    wait "$SHARE_SERVER" 2>/dev/null || true
    SHARE_SERVER=
    fusermount3 -u -z "$SHARE" 2>/dev/null || true
}

need_fuse() {
    [ -e /dev/fuse ] || fail "no /dev/fuse"
}

# Whether a thread of process $1 waits in the kernel on a FUSE share: for the server's answer, or
# for a folder that another request on the share holds.
waits_on_share() {
    grep -qE '^(fuse_|request_wait_answer)' /proc/"$1"/task/*/wchan 2>/dev/null
}

# Whether neither the main window nor the tray icon is on the screen.
tool_gone() {
    ! has_window Quillstead && ! has_tray_icon
}

# Waits up to 20 seconds for the tool's process $1 to end; fails unless it ends with status 0.
# $2 is its output (default $WORK/app.log), shown on failure.
expect_status_0() {
    wait_until 20 not kill -0 "$1" || fail "the tool (process $1) did not end"
    local status=0
    wait "$1" || status=$?
    [ "$status" -eq 0 ] || fail "the tool ended with status $status: $(cat "${2:-$WORK/app.log}")"
}

# Pings window $1 for $2 seconds as a desktop does; sets ANSWERED, the pings answered, and WORST,
# the slowest answer in milliseconds (or the age of the one left unanswered).
ping_window() {
    [ -x "$WINDOW_PING" ] || fail "no ping helper at $WINDOW_PING (build the target window_ping)"
    read -r _ ANSWERED _ WORST < <("$WINDOW_PING" "$1" "$2") || fail "the ping helper failed"
}
