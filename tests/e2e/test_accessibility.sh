#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# Screen readers and the keyboard: through the real accessibility bus every window shows its
# controls with names and roles, fields are labelled by their captions, the period field is a
# spin button whose actions step it, and every window is reached and left with keys only: the
# menu bar's letters, Shift+F10 and the Menu key for the event list's menu, the Alt letters of
# the flat buttons. Screen readers are told when Space flips a line's mark, when the period's
# number changes and where the focus goes, and one object has the focus at a time.
source "$(dirname "$0")/lib.sh"

printf 'one line\n' >"$WORK/events.log"
# An event that can be armed, watching for a file that never comes.
printf '0|Orders|0|%s|0||5|0|1|\n' "$WORK/in/orders.csv" | write_settings "$WORK/events.log"

start_xvfb
start_accessibility
start_listening
start_app
wait_for_main_window >/dev/null

expect() {
    wait_until 10 accessible_has "$@" || fail "no $1 '$2'${3:+ labelled by '$3'}${4:+ in '$4'}"
}
expect list "Event list" "" Quillstead
expect "list item" "Orders" "" Quillstead
expect "list item" "Empty slot 2" "" Quillstead
expect "list item" "Empty slot 10" "" Quillstead
expect text "Event name" "Event name" Quillstead
expect text "Filename" "Filename" Quillstead
expect "spin button" "Period (m.)" "Period (m.)" Quillstead
expect text "Play" "Play" Quillstead
expect text "Execute" "Execute" Quillstead
expect text "Log file" "Log file" Quillstead
expect "radio button" "file existence" Checking Quillstead
expect "check box" "Autostart" "" Quillstead
expect "check box" "Autotray" "" Quillstead
expect "push button" "Save" "" Quillstead
expect "push button" "Select file" "" Quillstead
expect "menu item" "Stop play" "" Quillstead

# The period field is a spin button with the event's period as its value, bounded only as the
# stepping is; its Increase and Decrease actions step it.
spin_is() {
    [ "$(accessible_value "spin button" "Period (m.)")" = "$1" ]
}
bounds="-9.22337e+18 9.22337e+18"
wait_until 10 spin_is "5 $bounds" || fail "the period reads as '$(accessible_value "spin button" "Period (m.)")'"
[[ ,$(accessible_column 7 "spin button" "Period (m.)"), == *,Increase,*Decrease,* ]] ||
    fail "the period's actions are $(accessible_column 7 "spin button" "Period (m.)")"
from=$(heard_so_far)
/usr/bin/python3 "$(dirname "$0")/atspi_action.py" quillstead "spin button" "Period (m.)" Increase
wait_until 5 spin_is "6 $bounds" || fail "Increase left the period at '$(accessible_value "spin button" "Period (m.)")'"
wait_until 5 heard_line "$from" object:property-change:accessible-value "spin button:Period (m.)" 0 ||
    fail "the new value was not told: $(tail -n +$((from + 1)) "$WORK/heard.log")"
/usr/bin/python3 "$(dirname "$0")/atspi_action.py" quillstead "spin button" "Period (m.)" Decrease
wait_until 5 spin_is "5 $bounds" || fail "Decrease left the period at '$(accessible_value "spin button" "Period (m.)")'"

# The event list has the focus at start, and its current line holds it.
xdotool windowfocus --sync "$MAIN_WINDOW"
wait_until 10 focus_is "list item:Orders" || fail "the focus is on '$(focused_objects)', not on line 'Orders' alone"

# Space arms the event and disarms it again; each flip is told as the line's checked state.
for detail in 1 0; do
    from=$(heard_so_far)
    xdotool key --clearmodifiers space
    wait_until 5 heard_line "$from" object:state-changed:checked "list item:Orders" "$detail" ||
        fail "Space did not tell 'Orders' checked=$detail"
    states=,$(accessible_states "list item" Orders),
    [[ $states == *,checked,* ]] && checked=1 || checked=0
    [ "$checked" = "$detail" ] || fail "after Space 'Orders' reads as $states"
done

# An empty slot refuses the mark: the flip and the flip back are told, in that order.
xdotool key --clearmodifiers Down
wait_until 5 focus_is "list item:Empty slot 2" || fail "Down left the focus on '$(focused_objects)'"
from=$(heard_so_far)
xdotool key --clearmodifiers space
wait_until 5 heard_line "$from" object:state-changed:checked "list item:Empty slot 2" 0 ||
    fail "the refused mark of 'Empty slot 2' was not told"
on=$(heard_line "$from" object:state-changed:checked "list item:Empty slot 2" 1) ||
    fail "Space did not tell 'Empty slot 2' checked"
heard_line "$on" object:state-changed:checked "list item:Empty slot 2" 0 >/dev/null ||
    fail "the refusal of 'Empty slot 2' was told before its flip"

# Tab leaves the list: the line loses the focus, the event name field gains it, and the line no
# longer claims it; Shift+Tab brings the focus back to the line.
from=$(heard_so_far)
xdotool key --clearmodifiers Tab
wait_until 5 heard_line "$from" focus: "text:Event name" 0 || fail "Tab did not tell the focus on 'Event name'"
heard_line "$from" object:state-changed:focused "list item:Empty slot 2" 0 >/dev/null ||
    fail "Tab did not tell that 'Empty slot 2' lost the focus"
wait_until 5 focus_is "text:Event name" || fail "after Tab the focus is on '$(focused_objects)'"
from=$(heard_so_far)
xdotool key --clearmodifiers shift+Tab
wait_until 5 heard_line "$from" focus: "list item:Empty slot 2" 0 ||
    fail "Shift+Tab did not tell the focus on 'Empty slot 2'"
wait_until 5 focus_is "list item:Empty slot 2" || fail "after Shift+Tab the focus is on '$(focused_objects)'"
xdotool key --clearmodifiers Up
wait_until 5 heard_line "$from" focus: "list item:Orders" 0 || fail "Up did not tell the focus on 'Orders'"
wait_until 5 focus_is "list item:Orders" || fail "Up left the focus on '$(focused_objects)'"
# The line had the last word when the focus came back: nothing was told to have the focus
# between it and the next line.
told=$(awk -F '\t' -v from="$from" 'NR > from && $1 == "focus:" { print $2 ":" $3 }' "$WORK/heard.log")
[ "$(tail -n 2 <<<"$told")" = $'list item:Empty slot 2\nlist item:Orders' ] ||
    fail "the focus was told in the order: $(tr '\n' ',' <<<"$told")"

# Shift+F10 and the Menu key open the list's menu at the current line (the first, then the
# fourth); Escape closes it.
window_geometry "$MAIN_WINDOW"
main_x=$X main_y=$Y
for step in "shift+F10 0" "Menu 3"; do
    read -r key line <<<"$step"
    [ "$line" -eq 0 ] || xdotool key --clearmodifiers Down Down Down
    xdotool key --clearmodifiers "$key"
    wait_until 5 has_popup_menu || fail "$key did not open the event list's menu"
    [ "$(popup_menus | wc -l)" -eq 1 ] || fail "$key opened more than one menu"
    window_geometry "$(popup_menus)"
    # The list's lines are 13 pixels high, from 8 + 1 pixels in and 4 + 1 pixels below the
    # 19-pixel menu bar.
    top=$((main_y + 24 + 13 * line))
    ((X >= main_x + 9 && X <= main_x + 224 && Y >= top && Y <= top + 14)) ||
        fail "$key opened the menu at $X,$Y, away from line $line"
    xdotool key Escape
    wait_until 5 not has_popup_menu || fail "Escape did not close the menu"
done

# Alt+F on the main window until the File menu shows: a key that comes right after a menu closed
# can be lost, as can one that comes before the main window has the focus back. The bridge holds
# each key until the registry has answered for it, so on a loaded machine a key can also come
# late, or after the one pressed next: Escape first ends whatever a late Alt or menu left open.
open_file_menu() {
    local try
    for try in 1 2 3 4 5; do
        [ "$try" -eq 1 ] || xdotool windowfocus --sync "$MAIN_WINDOW" key --clearmodifiers Escape
        xdotool windowfocus --sync "$MAIN_WINDOW" key --clearmodifiers alt+f
        wait_until 10 has_popup_menu && return 0
    done
    fail "Alt+F did not open the File menu"
}

# File > Event log (Alt+F, O): the viewer, its list and its button; Alt+X closes it.
open_file_menu
xdotool key o
viewer=$(wait_for_window "Quillstead event log")
expect frame "Toolbar" "" "Quillstead event log"
expect list "Event log" "" "Quillstead event log"
expect "list item" "one line" "" "Quillstead event log"
expect "push button" "Exit" "" "Quillstead event log"
xdotool windowfocus --sync "$viewer" key --clearmodifiers alt+x
wait_until 5 not has_window "Quillstead event log" || fail "Alt+X did not close the viewer"

# File > Event list (Alt+F, L): the notification window; Alt+C clears and closes it.
open_file_menu
xdotool key l
notification=$(wait_for_window "Quillstead event list")
expect list "Notified events" "" "Quillstead event list"
expect "push button" "Clear" "" "Quillstead event list"
xdotool windowfocus --sync "$notification" key --clearmodifiers alt+c
wait_until 5 not has_window "Quillstead event list" || fail "Alt+C did not close the notification window"

# About (Alt+A): the picture has a name and the role of an image; Alt+O closes the box.
xdotool windowfocus --sync "$MAIN_WINDOW" key --clearmodifiers alt+a
wait_until 10 windows_titled exactly 2 Quillstead || fail "Alt+A did not open the About box"
expect image "Dish antenna"
expect "push button" "OK"
about=$(xdotool search --onlyvisible --name '^Quillstead$' | grep -v "^$MAIN_WINDOW\$" | sed -n 1p)
xdotool windowfocus --sync "$about" key --clearmodifiers alt+o
wait_until 5 windows_titled exactly 1 Quillstead || fail "Alt+O did not close the About box"

xdotool windowfocus --sync "$MAIN_WINDOW" key --clearmodifiers ctrl+q
wait_for_exit 20
