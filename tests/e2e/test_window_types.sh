#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# The window manager learns what each window is. The About box and the notification window are
# dialogs that keep a taskbar button of their own while the main window is hidden; the log viewer
# is an ordinary window. Under openbox with tint2's taskbar, which draws a minimise box on every
# window with a taskbar button, neither dialog is offered a maximise box; under Xfce's window
# manager they get the close box alone, and the log viewer keeps minimise and maximise.
source "$(dirname "$0")/lib.sh"

wm_ready() {
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}

# The value of the property $2 of window $1, as xprop prints it after "= ".
property() {
    xprop -id "$1" "$2" | sed -n 's/^[^=]*= //p'
}

# Whether window $1 is in the window manager's list of the windows it manages.
managed() {
    grep -qw "$(printf '0x%x' "$1")" <<<"$(xprop -root _NET_CLIENT_LIST)"
}

# Whether the window manager has told window $1 what it allows.
has_actions() {
    [ -n "$(property "$1" _NET_WM_ALLOWED_ACTIONS)" ]
}

# check_window ID WHAT TYPE [+ACTION|-ACTION]...: the window is of TYPE first, has a taskbar
# button and is in the manager's client list; each +ACTION is allowed, each -ACTION is not
# (MAXIMIZE stands for both of its directions).
check_window() {
    local id=$1 what=$2 type=$3 actions want
    shift 3
    [[ $(property "$id" _NET_WM_WINDOW_TYPE) == _NET_WM_WINDOW_TYPE_$type* ]] ||
        fail "$what is typed $(property "$id" _NET_WM_WINDOW_TYPE)"
    in_taskbar "$id" || fail "$what has no taskbar button"
    wait_until 5 managed "$id" || fail "$what is not in the window manager's client list"
    wait_until 5 has_actions "$id" || fail "the window manager set no actions on $what"
    actions=$(property "$id" _NET_WM_ALLOWED_ACTIONS)
    for want in "$@"; do
        case $want in
        +*) grep -q "_NET_WM_ACTION_${want#+}" <<<"$actions" || fail "$what cannot ${want#+}: $actions" ;;
        -*) grep -q "_NET_WM_ACTION_${want#-}" <<<"$actions" && fail "$what can ${want#-}: $actions" ;;
        esac
    done
    return 0
}

printf 'line one\n' >"$WORK/events.log"

# Run 1: openbox and tint2's taskbar, the main window hidden in trayer's tray.
start_xvfb
openbox >"$WORK/openbox.log" 2>&1 &
pids+=($!)
wait_until 10 wm_ready || fail "openbox did not start: $(cat "$WORK/openbox.log")"
printf 'panel_items = T\npanel_position = bottom center horizontal\npanel_size = 100%% 30\n' >"$WORK/tint2rc"
tint2 -c "$WORK/tint2rc" >"$WORK/tint2.log" 2>&1 &
pids+=($!)
start_tray_host
write_settings "$WORK/events.log" 1 </dev/null
start_app
wait_for_tray_icon >/dev/null
# Autotray may have hidden the main window before the story first looks.
wait_until 20 main_window_exists || fail "no main window"
MAIN=$MAIN_WINDOW
wait_until 10 not is_mapped "$MAIN" || fail "Autotray did not hide the main window"

tray_menu Down Down Down Return
about=$(wait_for_window Quillstead 20)
check_window "$about" "the About box" DIALOG +CLOSE -MAXIMIZE
click_control sbOK 1 "$about"
wait_until 5 not is_mapped "$about" || fail "OK did not close the About box"

# Twice: the first showing puts the window on top for good, which must keep its type.
for showing in 1 2; do
    tray_menu Down Down Return
    events=$(wait_for_window "Quillstead event list" 20)
    check_window "$events" "the notification window ($showing)" DIALOG +CLOSE -MAXIMIZE
    click_control sbClearMsg 1 "$events"
    wait_until 5 not is_mapped "$events" || fail "Clear did not close the notification window"
done

tray_menu Down Return
wait_until 5 is_mapped "$MAIN" || fail "Restore did not show the main window"
menu_bar "$MAIN" Down Down Return
viewer=$(wait_for_window "Quillstead event log" 20)
check_window "$viewer" "the log viewer" NORMAL +CLOSE +MINIMIZE +MAXIMIZE
xdotool windowfocus --sync "$viewer" key Escape
wait_until 5 not is_mapped "$viewer" || fail "Escape did not close the log viewer"
tray_menu Up Return
wait_for_exit 5

# Run 2: Xfce's window manager, which keeps its settings on the session bus.
stop_started
start_xvfb
start_session_bus
xfwm4 --compositor=off --sm-client-disable >"$WORK/xfwm4.log" 2>&1 &
pids+=($!)
wait_until 10 wm_ready || fail "xfwm4 did not start: $(cat "$WORK/xfwm4.log")"
write_settings "$WORK/events.log" 0 </dev/null
start_app
MAIN=$(wait_for_main_window)
menu_bar "$MAIN" Right Right Return
wait_until 5 windows_titled exactly 2 Quillstead || fail "the About box did not open"
about=$(xdotool search --onlyvisible --name '^Quillstead$' | grep -vx "$MAIN" | sed -n 1p)
[ -n "$about" ] || fail "the About box went before the story found it"
check_window "$about" "the About box" DIALOG +CLOSE -MINIMIZE -MAXIMIZE
click_control sbOK 1 "$about"
wait_until 5 not is_mapped "$about" || fail "OK did not close the About box"
menu_bar "$MAIN" Down Return
events=$(wait_for_window "Quillstead event list" 20)
check_window "$events" "the notification window" DIALOG +CLOSE -MINIMIZE -MAXIMIZE
click_control sbClearMsg 1 "$events"
wait_until 5 not is_mapped "$events" || fail "Clear did not close the notification window"
menu_bar "$MAIN" Down Down Return
viewer=$(wait_for_window "Quillstead event log" 20)
check_window "$viewer" "the log viewer" NORMAL +CLOSE +MINIMIZE +MAXIMIZE
xdotool windowfocus --sync "$viewer" key Escape
wait_until 5 not is_mapped "$viewer" || fail "Escape did not close the log viewer"
xdotool windowfocus --sync "$MAIN" key ctrl+q
wait_for_exit 5
echo "PASS"
