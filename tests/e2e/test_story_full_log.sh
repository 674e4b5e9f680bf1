#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# Eight events log to one file on a full disk. The first failure shows one box; after its OK no
# box comes while the disk stays full, although seven more events begin to fail, and the tray's
# item on a D-Bus panel names the failure and asks for attention. Once there is room, the next
# line written clears it; a new failure shows one box again.
source "$(dirname "$0")/lib.sh"

disk=$WORK/disk
mkdir -p "$disk" "$WORK/watched"
mount -t tmpfs -o size=64k,mode=0755 tmpfs "$disk" 2>/dev/null ||
    fail "cannot mount a small file system here (needs root)"
unmount() { umount "$disk" 2>/dev/null || true; }
trap 'unmount; cleanup' EXIT

# Absence checks at every tick; the keeper's period of a minute keeps the ticks coming.
{
    echo "0|Event 0|1|$WORK/watched/missing.txt|1||0|0|1|"
    for slot in 1 2 3 4 5 6 7; do
        echo "$slot|Event $slot|0|$WORK/watched/missing.txt|1||0|0|1|"
    done
    echo "8|Keeper|1|$WORK/never|0||1|0|1|"
} | write_settings "$disk/events.log"
# Each check lists the watched folder once.
"${WITH_STORY[@]}" inotifywait -q -m -e open --format '%e' "$WORK/watched" >"$WORK/checks" 2>/dev/null &
pids+=($!)
checks() { wc -l <"$WORK/checks"; }
checked_since() { [ "$(checks)" -ge "$1" ]; }

fill() { dd if=/dev/zero of="$disk/filler" bs=1k 2>/dev/null || true; }
property() { sni_property "$(sni_item)" "$1"; }
tooltip_says() { property ToolTip | grep -F -e "$1"; }
status_is() { property Status | grep -w -e "$1"; }
close_box() {
    local box
    box=$(xdotool search --onlyvisible --name '^Quillstead$' | grep -vx "$main" | sed -n 1p)
    xdotool windowfocus --sync "$box" key --clearmodifiers Return
    wait_until 10 windows_titled exactly 1 Quillstead || fail "the error box did not close"
}

start_xvfb
start_session_bus
start_sni_host
fill
start_app
main=$(wait_for_main_window)
wait_until 10 windows_titled at-least 2 Quillstead || fail "no error box for the full log"
wait_until 10 test -n "$(sni_item)" || fail "the icon did not register with the D-Bus tray"
close_box

for line in 1 2 3 4 5 6 7; do
    click_control "lxEventList.$line.box"
done
seen=$(checks)
wait_until 20 checked_since $((seen + 5)) || fail "the checks did not go on"
windows_titled exactly 1 Quillstead || fail "another event's failure on the same log showed a box"
tooltip_says "the event log cannot be written: Disk full." >/dev/null ||
    fail "the tooltip does not name the failure: $(property ToolTip)"
tooltip_says "9 of 10 events armed" >/dev/null || fail "the tooltip's count: $(property ToolTip)"
status_is NeedsAttention >/dev/null || fail "the item's status: $(property Status)"

rm -f "$disk/filler"
wait_until 10 status_is Active || fail "room again, but the item's status stayed: $(property Status)"
tooltip_says "the event log" >/dev/null && fail "room again, but the tooltip says: $(property ToolTip)"
grep -q ",Event 7,Not found missing.txt" "$disk/events.log" || fail "no line once there was room"

fill
wait_until 10 windows_titled at-least 2 Quillstead || fail "no error box for the new failure"
seen=$(checks)
wait_until 20 checked_since $((seen + 5)) || fail "the checks did not go on"
windows_titled exactly 2 Quillstead || fail "the new failure showed more than one box"
close_box

xdotool windowfocus --sync "$main" key --clearmodifiers ctrl+q
wait_for_exit 20
echo PASS
