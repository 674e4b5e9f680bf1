#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# A firing while the user types in another program, under openbox and under Xfce's window
# manager, each with tint2's taskbar: the notification window shows on top without the focus, the
# other program gets every key (Space and Return among them, which would press Clear), the
# window keeps a line for each firing, and the taskbar shows the tool once, asking for attention.
# The main window stays blocked: a click on it changes nothing and hands the focus on to the
# notification window; once that is cleared, the same click works. With the main window hidden in
# the tray, the notification window, nobody's, asks for attention with a button of its own.
source "$(dirname "$0")/lib.sh"

wm_ready() {
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}

# Whether the listing of property $2 of window $3 (default the root window) mentions $1.
property_has() {
    local where=(-root)
    [ -z "${3:-}" ] || where=(-id "$3")
    grep -q -- "$1" <<<"$(xprop "${where[@]}" "$2")"
}

# The keys the other program got, one name a line, as xev reports its key presses.
keys_heard() {
    awk '/^KeyPress event/ { press = 1; next }
         press && /keysym/ { sub(/.*keysym 0x[0-9a-f]+, /, ""); sub(/\).*/, ""); print; press = 0 }' \
        "$WORK/xev.log"
}

# Whether the other program has got more than $1 keys.
heard_more() {
    [ "$(keys_heard | wc -l)" -gt "$1" ]
}

# How many lines the notification window shows, read through the accessibility bus.
urgent() {
    xprop -id "$1" WM_HINTS | grep -q 'urgency hint bit is set'
}

notified_lines() {
    /usr/bin/python3 "$(dirname "$0")/atspi_tree.py" quillstead 5 >"$WORK/tree.txt" 2>/dev/null || return 1
    awk -F '\t' '$2 == "list item" && $1 ~ /^application:[^>]* > [a-z ]+:Quillstead event list >/' \
        "$WORK/tree.txt" | wc -l
}

# The event fires at every tick while a file matches; the other keeps the ticks coming.
mkdir -p "$WORK/in"
# story WINDOW_MANAGER [tray]: with "tray", Autotray hides the main window in trayer's tray.
story() {
    local tray=${2:-}
    start_xvfb
    start_accessibility
    case $1 in
    openbox) "${WITH_STORY[@]}" openbox >"$WORK/wm.log" 2>&1 & ;;
    xfwm4) "${WITH_STORY[@]}" xfwm4 --compositor=off --sm-client-disable >"$WORK/wm.log" 2>&1 & ;;
    esac
    pids+=($!)
    wait_until 10 wm_ready || fail "$1 did not start: $(cat "$WORK/wm.log")"
    start_tint2
    [ -z "$tray" ] || start_tray_host
    : >"$WORK/events.log"
    write_settings "$WORK/events.log" "${tray:+1}" <<EVENTS
0|Orders|1|$WORK/in/*.csv|0||0|1|1|
3|Keeper|1|$WORK/never-there|0||60|0|1|
EVENTS
    start_app
    wait_until 20 main_window_exists || fail "$1: no main window"
    local main=$MAIN_WINDOW
    if [ -n "$tray" ]; then
        wait_until 10 not is_mapped "$main" || fail "$1: Autotray did not hide the main window"
    fi

    "${WITH_STORY[@]}" xev -name "Typing here" >"$WORK/xev.log" 2>&1 &
    pids+=($!)
    local other
    other=$(wait_for_window "Typing here")
    xdotool windowactivate --sync "$other"
    wait_until 5 property_has "$(printf '0x%x' "$other")" _NET_ACTIVE_WINDOW ||
        fail "$1: the other program did not get the focus"
    # A button for each program shown: the other program's comes last.
    local before=TT after=UT
    [ -z "$tray" ] || before=T after=TU
    wait_until 10 taskbar_is "$before" || fail "$1${tray:+ $tray}: tint2 shows '$(taskbar)', not $before"

    # The user types while the event fires; the window comes before the typing ends.
    local text="the quick brown fox jumps over the lazy dog"
    local heard
    heard=$(keys_heard | wc -l)
    xdotool type --delay 100 "$text" &
    local typing=$!
    wait_until 5 heard_more "$heard" || fail "$1: the other program heard no typing"
    touch "$WORK/in/orders.csv"
    local events
    events=$(wait_for_window "Quillstead event list" 10)
    kill -0 "$typing" 2>/dev/null || fail "$1: the window came after the typing ended"
    wait "$typing"
    xdotool key Return space Return
    rm "$WORK/in/orders.csv"
    wait_for_settled "$WORK/events.log"

    local heard expected="" i
    heard=$(keys_heard | tr '\n' ' ')
    for ((i = 0; i < ${#text}; i++)); do
        [ "${text:i:1}" = " " ] && expected+="space " || expected+="${text:i:1} "
    done
    expected+="Return space Return "
    [ "$heard" = "$expected" ] || fail "$1: the other program heard '$heard'"
    property_has "$(printf '0x%x' "$other")" _NET_ACTIVE_WINDOW || fail "$1: the other program lost the focus"
    is_mapped "$events" || fail "$1: the keys closed the notification window"
    local stacking
    stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | tr ' ' '\n')
    [ "$(grep -n -x "$(printf '0x%x' "$events")" <<<"$stacking" | cut -d: -f1)" -gt \
        "$(grep -n -x "$(printf '0x%x' "$other")" <<<"$stacking" | cut -d: -f1)" ] ||
        fail "$1: the notification window is below the other program"
    property_has _NET_WM_STATE_DEMANDS_ATTENTION _NET_WM_STATE "$events" ||
        fail "$1: the notification window does not ask for attention"
    urgent "$events" ||
        fail "$1: the notification window has no urgency hint"
    local fired
    fired=$(wc -l <"$WORK/events.log")
    [ "$fired" -ge 2 ] || fail "$1: the event fired $fired times while the user typed"
    wait_until 10 test "$(notified_lines)" -eq "$fired" ||
        fail "$1: the notification window shows $(notified_lines) lines for $fired firings"
    # One button for the tool, which asks for attention, and one for the other program.
    wait_until 10 taskbar_is "$after" || fail "$1${tray:+ $tray}: tint2 shows '$(taskbar)', not $after"
    if [ -n "$tray" ]; then
        in_taskbar "$events" || fail "$1 tray: the notification window has an owner"
        click_control sbClearMsg 1 "$events"
        wait_until 10 not is_mapped "$events" || fail "$1 tray: Clear did not close the notification window"
        tray_menu Up Return
        wait_for_exit 10
        stop_started
        return
    fi

    # A click on the blocked main window changes nothing and hands the focus on.
    click_control cbAutoTray 1 "$main"
    wait_until 10 property_has "$(printf '0x%x' "$events")" _NET_ACTIVE_WINDOW ||
        fail "$1: a click on the main window did not hand the focus to the notification window"
    wait_until 10 not urgent "$events" ||
        fail "$1: the notification window still asks for attention with the focus"
    grep -qx 'AutoTray=0' "$XDG_CONFIG_HOME/Quillstead.ini" || fail "$1: the blocked main window took a click"
    xdotool key --clearmodifiers alt+c
    wait_until 10 not is_mapped "$events" || fail "$1: Clear did not close the notification window"
    click_control cbAutoTray 1 "$main"
    wait_until 10 file_has '^AutoTray=1' "$XDG_CONFIG_HOME/Quillstead.ini" ||
        fail "$1: the main window took no click after the notification window closed"
    xdotool windowfocus --sync "$main" key --clearmodifiers ctrl+q
    wait_for_exit 10
    stop_started
}

story openbox
story openbox tray
story xfwm4
echo PASS
