#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# Exit while a worker thread is inside a read of a share (the sound of a firing) or a write (the
# event log) and the share's server has gone away in the middle: closing a descriptor of that
# share then waits for an answer that never comes. Whatever the numbers of the tool's
# descriptors, the main window and the tray icon (XEmbed, or D-Bus with a bus connection to end)
# go at once, the single-instance lock and socket with them, and the tool ends with status 0 once
# the share's server dies. "after": the share's descriptors come after the display's and the
# bus's sockets, as they do by themselves; "first": the tool inherits descriptor 3 open on the
# share's file, below them. A connection that the tool inherits is its parent's too, and stays.
source "$(dirname "$0")/lib.sh"
need_fuse

start_xvfb
start_tray_host
start_session_bus
start_sni_host
bus=$DBUS_SESSION_BUS_ADDRESS

# A connection of the story's own that every start of the tool inherits, as a launcher may leak
# one: the listener only holds the other end.
"${WITH_STORY[@]}" /usr/bin/python3 -c '
import socket
server = socket.create_server(("127.0.0.1", 0))
print(server.getsockname()[1], flush=True)
peer, _ = server.accept()
while peer.recv(4096):
    pass
' >"$WORK/listener" 2>&1 &
pids+=($!)
wait_until 10 test -s "$WORK/listener" || fail "the listener did not start"
exec {leaked}<>"/dev/tcp/127.0.0.1/$(cat "$WORK/listener")"
leaked_socket=$(readlink "/proc/$$/fd/$leaked")

# The tool's descriptors that lie on the share or are sockets, as "NUMBER share", "NUMBER
# socket" or "NUMBER inherited" (the story's connection), one a line. readlink answers without
# asking the share.
descriptors() {
    local link
    for link in /proc/"$APP_PID"/fd/*; do
        case $(readlink "$link") in
        "$SHARE"/*) echo "${link##*/} share" ;;
        "$leaked_socket") echo "${link##*/} inherited" ;;
        socket:*) echo "${link##*/} socket" ;;
        esac
    done
}

# Whether the share's descriptors lie as the case $1 ("after" or "first") says, and the story's
# connection is there.
descriptors_lie() {
    descriptors | awk -v order="$1" '
        $2 == "share" && (low == "" || $1 < low) { low = $1 }
        $2 == "socket" && $1 > high { high = $1 }
        $2 == "inherited" { inherited = 1 }
        END {
            lies = order == "after" ? low > high : low == 3 && high > 3
            exit !(inherited && low != "" && lies)
        }'
}

tray_shown() {
    if [ "$tray" = dbus ]; then tool_registered; else has_tray_icon; fi
}

gone() {
    ! has_window Quillstead && ! tray_shown
}

# The step held in the share, the descriptors' order, the tray, and the way to end the tool:
# Ctrl+Q or the signal named.
cases=(
    "read after xembed ctrl-q"
    "read after dbus TERM"
    "read first xembed HUP"
    "read first dbus ctrl-q"
    "write after xembed INT"
    "write after dbus ctrl-q"
    "write first xembed ctrl-q"
    "write first dbus TERM"
)
for name in "${cases[@]}"; do
    read -r step order tray way <<<"$name"
    log=$WORK/events.log play=''
    case $step in
    read) file=sound.wav play=$SHARE/sound.wav ;;
    write) file=events.log log=$SHARE/events.log ;;
    esac
    # The event fires at its first check, on the settings file itself. Period 0 is checked at
    # every tick while another armed event has a positive period.
    write_settings "$log" <<EVENTS
0|Arrival|1|$XDG_CONFIG_HOME/*.ini|0||0|0|1|$play
3|Keeper|1|$WORK/never-there|0||60|0|1|
EVENTS
    serve_share --entries 0 "--hang-$step" "$file"
    DBUS_SESSION_BUS_ADDRESS=disabled:
    [ "$tray" = xembed ] || DBUS_SESSION_BUS_ADDRESS=$bus
    if [ "$order" = first ]; then
        (cd "$WORK" && exec "${WITH_STORY[@]}" "$QUILLSTEAD" 3<"$SHARE/$file") >"$WORK/app.log" 2>&1 &
    else
        (cd "$WORK" && exec "${WITH_STORY[@]}" "$QUILLSTEAD") >"$WORK/app.log" 2>&1 &
    fi
    APP_PID=$!
    pids+=($APP_PID)
    wait_for_main_window 20 >/dev/null
    wait_until 20 tray_shown || fail "$name: the tray icon did not come: $(cat "$WORK/app.log")"
    wait_until 20 file_has "^$step /$file\$" "$WORK/hangs" ||
        fail "$name: the firing did not reach the share's $step"
    descriptors_lie "$order" ||
        fail "$name: the descriptors lie otherwise: $(descriptors | sort -n | tr '\n' ' ')"

    if [ "$way" = ctrl-q ]; then
        xdotool windowfocus --sync "$MAIN_WINDOW" key --clearmodifiers ctrl+q
    else
        kill -s "$way" "$APP_PID"
    fi
    wait_until 5 gone || fail "$name: the window or the tray icon stayed"
    left=$(compgen -G "$XDG_RUNTIME_DIR/quillstead-*" || true)
    [ -z "$left" ] || fail "$name: left in the runtime folder: $left"
    # The tool's process outlives its windows only while a thread is held by the share.
    kill -0 "$APP_PID" || fail "$name: the tool ended before the share's server died"
    drop_share
    expect_status_0 "$APP_PID"
    (printf 'still there\n' >&"$leaked") 2>/dev/null ||
        fail "$name: the tool ended the story's connection"
    echo "$name: gone"
done
echo "PASS"
