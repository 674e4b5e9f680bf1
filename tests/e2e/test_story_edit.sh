#!/usr/bin/env bash
# A user defines an event in the editor and saves it, arms it by its check box and sees it fire
# into the log, then clears it again: the settings file follows each step, and a watched folder
# with a file that is missing makes an absence event fire.
source "$(dirname "$0")/lib.sh"

settings=$XDG_CONFIG_HOME/Quillstead.ini
mkdir -p "$WORK/share"

start_xvfb
start_app
main=$(wait_for_window Quillstead 20)
[ ! -e "$settings" ] || fail "a first start wrote the settings file"

# Panel1 (the editor) starts at 232,4 of the client area; each field's place is inside it.
type_into() {
    click_client "$1" "$2"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 5 "$3"
}
click_client 30 11                                   # line 0 of the event list
type_into $((232 + 120)) $((4 + 22)) "Nightly export missing"
type_into $((232 + 120)) $((4 + 78)) "$WORK/share/daily.dat"
click_client $((232 + 190)) $((4 + 112))             # "file absence"
type_into $((232 + 100)) $((4 + 146)) "0"
click_client $((232 + 250)) $((4 + 248))             # Save
wait_until "[ -e '$settings' ]" 10 || fail "Save wrote no settings file"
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
click_client 30 $((11 + 13))                         # line 1
type_into $((232 + 120)) $((4 + 22)) "Keeper"
type_into $((232 + 120)) $((4 + 78)) "$WORK/share/keeper"
type_into $((232 + 100)) $((4 + 146)) "1"
click_client $((232 + 250)) $((4 + 248))
wait_until "grep -qx 'Item0=Keeper' '$settings'" 10 || fail "the second Save was not written"
wait_for_settled "$settings"
cp "$settings" "$WORK/saved.ini"
click_client 16 $((11 + 13))                         # check box of line 1
click_client 16 11                                   # check box of line 0
log="$WORK/Quillstead"                               # an empty log name falls back to the title
wait_until "grep -q ',Nightly export missing,Not found daily.dat' '$log'" 10 ||
    fail "the absence event did not log"
cmp -s "$settings" "$WORK/saved.ini" || fail "arming changed the settings file"

# Clear from the list's context menu, on the selected line 0.
click_client 30 11
click_client 30 11 3
sleep 0.5
xdotool key --clearmodifiers Down Return
wait_until "grep -A1 -x '\[Event0\]' '$settings' | grep -qx 'Count=0'" 10 ||
    fail "Clear did not empty slot 0 in the settings file"
wait_for_settled "$settings"
! grep -q "Nightly export" "$settings" || fail "the cleared event's lines survived"
grep -qx "LogFileName=Quillstead" "$settings" || fail "the fallback log name was not kept"
grep -qx "Item0=Keeper" "$settings" || fail "Clear lost the other event"

xdotool windowfocus --sync "$main" key --clearmodifiers ctrl+q
wait_for_exit 20
echo PASS
