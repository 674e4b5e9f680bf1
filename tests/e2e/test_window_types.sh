#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# The window manager learns what each window is and whose it is. The About box, the notification
# window, the error boxes and the file pickers are dialogs, the log viewer an ordinary window.
# Every window shown modally is the transient of the window it blocks, the main window (minimised
# too) or the modal window below it, and shares its taskbar button: tint2 shows one button for the
# tool. With the main window hidden in the tray, the About box and the notification window are
# nobody's and keep a taskbar button of their own. Under openbox, which draws a minimise box on
# every window with a taskbar button, neither dialog is offered a maximise box; under Xfce's window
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

# check_window ID WHAT TYPE OWNER [+ACTION|-ACTION]...: the window is of TYPE first and in the
# manager's client list; with OWNER "none" it is nobody's transient and has a taskbar button,
# else it is the transient of the window OWNER; each +ACTION is allowed, each -ACTION is not
# (MAXIMIZE stands for both of its directions).
check_window() {
    local id=$1 what=$2 type=$3 owner=$4 actions want
    shift 4
    [[ $(property "$id" _NET_WM_WINDOW_TYPE) == _NET_WM_WINDOW_TYPE_$type* ]] ||
        fail "$what is typed $(property "$id" _NET_WM_WINDOW_TYPE)"
    if [ "$owner" = none ]; then
        in_taskbar "$id" || fail "$what has no taskbar button: $(xprop -id "$id" WM_TRANSIENT_FOR)"
    else
        [ "$(xprop -id "$id" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')" = "$(printf '0x%x' "$owner")" ] ||
            fail "$what is not the transient of $(printf '0x%x' "$owner"): $(xprop -id "$id" WM_TRANSIENT_FOR)"
    fi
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

# The visible window titled $1 that is none of the windows given after it.
other_window() {
    local title=$1 id
    shift
    for id in $(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null); do
        [[ " $* " == *" $id "* ]] || { echo "$id"; return 0; }
    done
    return 1
}
has_other_window() {
    other_window "$@" >/dev/null
}
wait_for_other_window() {
    wait_until 20 has_other_window "$@" || fail "no new window '$1' came"
    other_window "$@"
}

printf 'line one\n' >"$WORK/events.log"
mkdir -p "$WORK/in"
# The first event fires at every tick while a file matches; the other keeps the ticks coming.
events() {
    write_settings "$WORK/events.log" "$1" <<EVENTS
0|Orders|1|$WORK/in/*.csv|0||0|1|1|
3|Keeper|1|$WORK/never-there|0||60|0|1|
EVENTS
}

# Run 1: openbox and tint2's taskbar, the main window hidden in trayer's tray at first.
start_xvfb
"${WITH_STORY[@]}" openbox >"$WORK/openbox.log" 2>&1 &
pids+=($!)
wait_until 10 wm_ready || fail "openbox did not start: $(cat "$WORK/openbox.log")"
start_tint2
start_tray_host
events 1
start_app
wait_for_tray_icon >/dev/null
# Autotray may have hidden the main window before the story first looks.
wait_until 20 main_window_exists || fail "no main window"
MAIN=$MAIN_WINDOW
wait_until 10 not is_mapped "$MAIN" || fail "Autotray did not hide the main window"

tray_menu Down Down Down Return
about=$(wait_for_window Quillstead 20)
check_window "$about" "the About box" DIALOG none +CLOSE -MAXIMIZE
wait_until 10 taskbar_is T || fail "with the About box alone tint2 shows '$(taskbar)'"
click_control sbOK 1 "$about"
wait_until 5 not is_mapped "$about" || fail "OK did not close the About box"

# Twice: the first showing puts the window on top for good, which must keep its type.
for showing in 1 2; do
    tray_menu Down Down Return
    events=$(wait_for_window "Quillstead event list" 20)
    check_window "$events" "the notification window ($showing)" DIALOG none +CLOSE -MAXIMIZE
    click_control sbClearMsg 1 "$events"
    wait_until 5 not is_mapped "$events" || fail "Clear did not close the notification window"
done

tray_menu Down Return
wait_until 5 is_mapped "$MAIN" || fail "Restore did not show the main window"
# Minimised, the main window is unmapped, and still the owner.
xdotool windowminimize --sync "$MAIN"
tray_menu Down Down Return
events=$(wait_for_window "Quillstead event list" 20)
check_window "$events" "the notification window over the minimised main window" DIALOG "$MAIN" +CLOSE
click_control sbClearMsg 1 "$events"
wait_until 5 not is_mapped "$events" || fail "Clear did not close the notification window"
xdotool windowactivate --sync "$MAIN"
menu_bar "$MAIN" Right Right Return
about=$(wait_for_other_window Quillstead "$MAIN")
check_window "$about" "the About box over the main window" DIALOG "$MAIN" +CLOSE -MAXIMIZE
wait_until 10 taskbar_is T || fail "with the About box open tint2 shows '$(taskbar)'"
click_control sbOK 1 "$about"
wait_until 5 not is_mapped "$about" || fail "OK did not close the About box"

menu_bar "$MAIN" Down Down Return
viewer=$(wait_for_window "Quillstead event log" 20)
check_window "$viewer" "the log viewer" NORMAL "$MAIN" +CLOSE +MINIMIZE +MAXIMIZE
xdotool windowfocus --sync "$viewer" key Escape
wait_until 5 not is_mapped "$viewer" || fail "Escape did not close the log viewer"

# The file picker, and over it the box that refuses a folder that does not exist.
click_control edFileName 1 "$MAIN"
xdotool key --clearmodifiers alt+Down
picker=$(wait_for_window "Select file" 20)
check_window "$picker" "the file picker" DIALOG "$MAIN" +CLOSE
xdotool windowfocus --sync "$picker" type "/no/such/folder/file"
xdotool key Return
refusal=$(wait_for_other_window "Select file" "$picker")
check_window "$refusal" "the box over the file picker" DIALOG "$picker" +CLOSE
xdotool windowfocus --sync "$refusal" key Return
wait_until 5 not is_mapped "$refusal" || fail "Return did not close the box over the file picker"
xdotool windowfocus --sync "$picker" key Escape
wait_until 5 not is_mapped "$picker" || fail "Escape did not close the file picker"

# A log that cannot be written: the firing's error box comes over the notification window.
menu_bar "$MAIN" Down Return
events=$(wait_for_window "Quillstead event list" 20)
check_window "$events" "the notification window over the main window" DIALOG "$MAIN" +CLOSE
wait_until 10 taskbar_is T || fail "with the notification window open tint2 shows '$(taskbar)'"
rm "$WORK/events.log"
mkdir "$WORK/events.log"
touch "$WORK/in/orders.csv"
error=$(wait_for_other_window Quillstead "$MAIN")
rm "$WORK/in/orders.csv"
check_window "$error" "the error box" DIALOG "$events" +CLOSE
wait_until 10 taskbar_is T || fail "with the error box open tint2 shows '$(taskbar)'"
xdotool windowfocus --sync "$error" key Return
wait_until 5 not is_mapped "$error" || fail "Return did not close the error box"
xdotool windowfocus --sync "$events" key --clearmodifiers alt+c
wait_until 5 not is_mapped "$events" || fail "Clear did not close the notification window"
rmdir "$WORK/events.log"
tray_menu Up Return
wait_for_exit 5

# Run 2: Xfce's window manager, which keeps its settings on the session bus.
stop_started
printf 'line one\n' >"$WORK/events.log"
start_xvfb
start_session_bus
"${WITH_STORY[@]}" xfwm4 --compositor=off --sm-client-disable >"$WORK/xfwm4.log" 2>&1 &
pids+=($!)
wait_until 10 wm_ready || fail "xfwm4 did not start: $(cat "$WORK/xfwm4.log")"
events 0
start_app
MAIN=$(wait_for_main_window)
menu_bar "$MAIN" Right Right Return
about=$(wait_for_other_window Quillstead "$MAIN")
check_window "$about" "the About box" DIALOG "$MAIN" +CLOSE -MINIMIZE -MAXIMIZE
click_control sbOK 1 "$about"
wait_until 5 not is_mapped "$about" || fail "OK did not close the About box"
menu_bar "$MAIN" Down Return
events=$(wait_for_window "Quillstead event list" 20)
check_window "$events" "the notification window" DIALOG "$MAIN" +CLOSE -MINIMIZE -MAXIMIZE
click_control sbClearMsg 1 "$events"
wait_until 5 not is_mapped "$events" || fail "Clear did not close the notification window"
menu_bar "$MAIN" Down Down Return
viewer=$(wait_for_window "Quillstead event log" 20)
check_window "$viewer" "the log viewer" NORMAL "$MAIN" +CLOSE +MINIMIZE +MAXIMIZE
xdotool windowfocus --sync "$viewer" key Escape
wait_until 5 not is_mapped "$viewer" || fail "Escape did not close the log viewer"
xdotool windowfocus --sync "$MAIN" key ctrl+q
wait_for_exit 5
echo "PASS"
