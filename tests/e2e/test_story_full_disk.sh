#!/usr/bin/env bash
# The disk holding the settings fills up: a Save shows the error box and leaves the previous
# settings file whole; once there is room again, the next Save goes through.
source "$(dirname "$0")/lib.sh"

disk=$WORK/disk
mkdir -p "$disk"
if ! mount -t tmpfs -o size=64k,mode=0755 tmpfs "$disk" 2>/dev/null; then
    echo "SKIP: cannot mount a small file system here (needs root)"
    exit 77
fi
unmount() { umount "$disk" 2>/dev/null || true; }
trap 'unmount; cleanup' EXIT
export XDG_CONFIG_HOME=$disk

write_settings "$WORK/events.log" <<EVENTS
0|Orders|0|$WORK/in/*.csv|0||5|0|1|
EVENTS
cp "$disk/Quillstead.ini" "$WORK/before.ini"

start_xvfb
start_app
main=$(wait_for_window Quillstead 20)
# Fill what is left of the disk.
dd if=/dev/zero of="$disk/filler" bs=1k 2>/dev/null || true

click_client 30 11
click_client $((232 + 120)) $((4 + 22))
xdotool key --clearmodifiers End
xdotool type --delay 5 " and returns"
click_client $((232 + 250)) $((4 + 248))               # Save
wait_until "[ \$(window_count Quillstead) -ge 2 ]" 10 || fail "no error box on a full disk"
cmp -s "$disk/Quillstead.ini" "$WORK/before.ini" || fail "the full disk damaged the settings file"
[ -z "$(find "$disk" -mindepth 1 -not -name Quillstead.ini -not -name filler)" ] ||
    fail "a half-written file was left: $(ls -A "$disk")"

rm -f "$disk/filler"
box=$(xdotool search --onlyvisible --name '^Quillstead$' | grep -vx "$main" | head -n 1)
xdotool windowfocus --sync "$box" key --clearmodifiers Return
wait_until "[ \$(window_count Quillstead) -eq 1 ]" 10 || fail "the error box did not close"
click_client $((232 + 250)) $((4 + 248))               # Save again
wait_until "grep -qx 'Item0=Orders and returns' '$disk/Quillstead.ini'" 10 ||
    fail "the Save after freeing space was not written"

xdotool windowfocus --sync "$main" key --clearmodifiers ctrl+q
wait_for_exit 20
echo PASS
