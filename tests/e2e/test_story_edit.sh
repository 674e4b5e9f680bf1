#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# A user defines an event in the editor and saves it, arms it by its check box and sees it fire
# into the log, then clears it again: the settings file follows each step, and a watched folder
# with a file that is missing makes an absence event fire.
source "$(dirname "$0")/lib.sh"

settings=$XDG_CONFIG_HOME/Quillstead.ini
mkdir -p "$WORK/share"

start_xvfb
start_app
main=$(wait_for_main_window)
[ ! -e "$settings" ] || fail "a first start wrote the settings file"

type_into() {
    click_control "$1"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 5 "$2"
}
click_control lxEventList.0
type_into edEventName "Nightly export missing"
type_into edFileName "$WORK/share/daily.dat"
click_control rbFileExists.1                         # "file absence"
type_into edPeriod "0"
click_control sbSave
wait_until 10 test -e "$settings" || fail "Save wrote no settings file"
wait_for_settled "$settings"

expected="[Quillstead]
LogFileName=
[Event0]
Count=10
Item0=Nightly export missing
Item1=0
Item2=$WORK/share/daily.dat
Item3=1
Item4=
Item5=0
Item6=0
Item7=0
Item8=
Item9="
head -n 14 "$settings" | diff - <(echo "$expected") >&2 || fail "the saved settings differ"
for slot in 1 2 3 4 5 6 7 8 9; do
    grep -qx "\[Event$slot\]" "$settings" || fail "Save wrote no section for slot $slot"
done

# Arming it with the mouse: period 0 runs only beside a positive period, so a second saved
# event with a period of 1 minute is armed too.
click_control lxEventList.1
type_into edEventName "Keeper"
type_into edFileName "$WORK/share/keeper"
type_into edPeriod "1"
click_control sbSave
wait_until 10 file_has '^Item0=Keeper$' "$settings" || fail "the second Save was not written"
wait_for_settled "$settings"
cp "$settings" "$WORK/saved.ini"
click_control lxEventList.1.box
click_control lxEventList.0.box
log="$WORK/Quillstead"                               # an empty log name falls back to the title
wait_until 10 file_has ',Nightly export missing,Not found daily\.dat' "$log" ||
    fail "the absence event did not log"
cmp -s "$settings" "$WORK/saved.ini" || fail "arming changed the settings file"

# Clear from the list's context menu, on the selected line 0.
slot0_is_empty() {
    [ "$(sed -n '/^\[Event0\]$/{n;p;}' "$settings")" = Count=0 ]
}
click_control lxEventList.0
click_control lxEventList.0 3
wait_until 5 has_popup_menu || fail "the event list's context menu did not open"
xdotool key --clearmodifiers Down Return
wait_until 10 slot0_is_empty ||
    fail "Clear did not empty slot 0 in the settings file"
wait_for_settled "$settings"
! grep -q "Nightly export" "$settings" || fail "the cleared event's lines survived"
grep -qx "LogFileName=Quillstead" "$settings" || fail "the fallback log name was not kept"
grep -qx "Item0=Keeper" "$settings" || fail "Clear lost the other event"

xdotool windowfocus --sync "$main" key --clearmodifiers ctrl+q
wait_for_exit 20
echo PASS
